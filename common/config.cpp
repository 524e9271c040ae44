/*
 * Reads and writes CONF_6347.ini through the ini helpers: single keys by their Key record, the
 * model list of one language, one parameter block and the [DTMF] block. The list, block and DTMF
 * reads each open one ini::Snapshot of the file and read many keys from it. ModelParams keeps its
 * slots in memory, and write() changes that copy before the file.
 */
#include "config.h"

namespace config {

QString read(const Key& key, const QString& file, const char* section) {
    return ini::read(file, QString::fromLatin1(section), QString::fromLatin1(key.name),
                     QString::fromUtf8(key.def), key.buffer);
}

long readLong(const Key& key, const QString& file, const char* section) {
    return ini::toLong(read(key, file, section));
}

bool writeSetting(const char* name, const QString& value, const QString& file) {
    return ini::write(file, QString::fromLatin1(kSetting), QString::fromLatin1(name), value);
}

// Example: 2, 0 or -1 all give English and only 1 gives Chinese, so
// languageNumber(normalizeLanguage(v)) turns any other stored value into 2.
radio::Language normalizeLanguage(long value) {
    return value == 1 ? radio::Language::Chinese : radio::Language::English;
}

long languageNumber(radio::Language language) {
    return language == radio::Language::Chinese ? 1 : 2;
}

ModelList ModelList::read(radio::Language language, const QString& file) {
    ModelList list;
    const ini::Snapshot conf(file);
    const QString model = QString::fromLatin1(kModel), none = QStringLiteral("None");
    // ModelListNum is clamped to -1..2000; -1 leaves the list empty, and entry() then answers
    // "None" for every n.
    const long highest = bounded(conf.readLong(model, "ModelListNum", 300, 5), -1, kModelListMax);
    const long base = language == radio::Language::Chinese ? 100000 : 200000;
    list.entries_.reserve(highest + 1);
    for (long n = 0; n <= highest; ++n)
        list.entries_ << conf.read(model, QString::number(base + n), none, 40);
    return list;
}

QString ModelList::entry(int n) const {
    if (n < 0 || n >= entries_.size())
        return QStringLiteral("None");
    return entries_[n];
}

QStringList ModelList::models() const {
    QStringList out;
    for (int t = 0; t < kMaxModels; ++t) {
        // Field 0 of range 0 names model t, so t = 2 reads entry 200. Reading stops at the first
        // end mark, so a model listed after a gap is never returned.
        const QString e = entry(t * 100);
        if (isEnd(e))
            break;
        out << e;
    }
    return out;
}

QStringList ModelList::ranges(int t) const {
    QStringList out;
    if (t < 0 || t >= kMaxModels)
        return out;
    for (int r = 0; r < kMaxRanges; ++r) {
        // Range r of model t is entry t*100 + r*10 + 1, e.g. t = 2, r = 3 reads entry 231.
        const QString e = entry(t, r, 1);
        if (isEnd(e))
            break;
        out << e;
    }
    return out;
}

ModelParams ModelParams::read(long base, const QString& file) {
    ModelParams p;
    p.base_ = base;
    const ini::Snapshot conf(file);
    const QString section = QString::fromLatin1(kModel), zero = QStringLiteral("0");
    // Slots 701..1000 are never read here and stay empty texts until set() fills them.
    for (int i = 0; i <= kSlotsRead; ++i)
        p.slots_[i] = conf.read(section, QString::number(base + i), zero, 30);
    // Read again after the loop so that the 120-character read of slot 40 replaces the
    // 30-character one.
    p.slots_[slot::GridFormat] =
        conf.read(section, QString::number(base + slot::GridFormat), zero, 120);
    return p;
}

QString ModelParams::slot(int i) const {
    if (i < 0 || i > kSlotMax)
        return QString();
    return slots_[i];
}

void ModelParams::set(int i, const QString& v) {
    // An index outside 0..1000 is ignored without notice.
    if (i >= 0 && i <= kSlotMax)
        slots_[i] = v;
}

bool ModelParams::write(int i, const QString& v, const QString& file) {
    set(i, v);
    return ini::write(file, QString::fromLatin1(kModel), QString::number(base_ + i), v);
}

Dtmf Dtmf::read(const QString& file) {
    Dtmf d;
    const ini::Snapshot conf(file);
    // Index 0 of both arrays is never read and stays 0.
    for (int j = 1; j <= 220; ++j) {
        d.defaults[j] = qint16(conf.readLong(kDtmf, QString::number(10000 + j), 0, 5));
        d.current[j] = qint16(conf.readLong(kDtmf, QString::number(20000 + j), 0, 5));
    }
    return d;
}

} // namespace config
