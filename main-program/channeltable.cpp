/*
 * Keeps the channel tables in memory and moves them to and from INI sections. Loading reads item 1
 * first and reads the further items only for used channels; saving writes each change mark, plus
 * the items of marked channels, in one batch. Also formats frequencies, decodes configured colours
 * and holds the tone code texts.
 */
#include "channeltable.h"

#include "ini.h"

#include <QLocale>

namespace progmain {

const Channel& ChannelTable::channel(int ch) const {
    // One shared empty channel is returned for any number outside 1..kTableChannels, so callers
    // always get a reference.
    static const Channel none = Channel::empty();
    return valid(ch, 0) ? rows_[size_t(ch)] : none;
}

bool loadTable(ChannelTable& table, int chCount, int itemCount, const QString& file,
               const char* section) {
    const QString sec = QString::fromLatin1(section);
    bool used = false;
    for (int ch = 1; ch <= chCount; ++ch) {
        const long rx = ini::readLong(file, sec, Channel::tableKey(1, ch), -1, 10);
        // Item 1 is stored even when it is the empty mark, so the table marks that channel as
        // unused.
        table.set(ch, 1, qint32(rx));
        if (rx == Channel::kEmpty)
            continue;
        used = true;
        for (int k = 2; k <= itemCount; ++k)
            table.set(ch, k, qint32(ini::readLong(file, sec, Channel::tableKey(k, ch), 0, 10)));
    }
    return used;
}

bool saveTable(const ChannelTable& table, int chCount, int itemCount, const QString& file,
               const char* section) {
    const QString sec = QString::fromLatin1(section);
    ini::Batch batch(file);
    for (int ch = 1; ch <= chCount; ++ch) {
        const qint32 mark = table.at(ch, 0);
        batch.write(sec, Channel::tableKey(0, ch), QString::number(mark));
        if (mark == Channel::kEmpty)
            continue;
        table.channel(ch).writeItems(batch, sec, ch, itemCount);
    }
    return batch.commit();
}

QString freqText(qint32 f) {
    // Example: 43000000 / 100000 = 430.0, written as "430".
    return QString::number(double(f) / 100000.0, 'f', QLocale::FloatingPointShortest);
}

QColor configColor(const QString& decimal) {
    const long v = ini::toLong(decimal);
    // Example: 16711680 (0xFF0000) gives red 0, green 0, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

void CodeList::load(const QString& file, const QString& section, int count) {
    entries_.clear();
    for (int i = 0; i <= count; ++i) {
        const QString key = QString::number(i);
        entries_ << ini::read(file, section, key, key, 6);
    }
}

void CodeList::setNoneText(const QString& none) {
    if (entries_.isEmpty())
        entries_ << none;
    else
        entries_[0] = none;
}

QString CodeList::entry(long i) const {
    if (i < 0 || i >= entries_.size())
        return QString();
    return entries_[int(i)];
}

} // namespace progmain
