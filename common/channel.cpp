/*
 * Implements filling and clearing a Channel, setting its frequencies through the channel rules,
 * and writing its items under their INI keys.
 */
#include "channel.h"

#include "ini.h"

#include <algorithm>

namespace radio {

Channel Channel::empty(int number) {
    Channel c;
    c.number = number;
    c.v_.fill(kEmpty);
    return c;
}

void Channel::clear() {
    v_.fill(kEmpty);
}

void Channel::clearTx() {
    v_[TxFreq] = kEmpty;
    v_[TxCode] = kEmpty;
}

chanrules::FreqCheck Channel::setFrequency(int item, qint32 f, const chanrules::Limits& limits,
                                           qint32* stored) {
    Q_ASSERT(item == RxFreq || item == TxFreq);
    qint32 out = 0;
    const chanrules::FreqCheck check = chanrules::checkFrequency(f, limits, out);
    if (stored)
        *stored = out;
    if (check != chanrules::FreqCheck::OutOfRange)
        v_[size_t(item)] = out;
    return check;
}

QString Channel::tableKey(int item, int ch) {
    // Item 2 of channel 37 gives 100000 + 2000 + 37 = 102037.
    return QString::number(100000 + item * 1000 + ch);
}

void Channel::writeItems(ini::Batch& batch, const QString& section, int ch, int itemCount) const {
    if (isEmpty()) {
        batch.write(section, tableKey(RxFreq, ch), QString::number(kEmpty));
        return;
    }
    // Mark, item 0, is never written, and items stop at kMaxItem: itemCount 12 writes items 1..10.
    for (int k = RxFreq; k <= std::min(itemCount, kMaxItem); ++k)
        batch.write(section, tableKey(k, ch), QString::number(v_[size_t(k)]));
}

} // namespace radio
