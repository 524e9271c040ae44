/*
 * Converts between two-byte codes and their four-hex-digit texts, and reads the code and display
 * sections of the tone table, each through one INI snapshot. indexOf and code() run in opposite
 * directions over the same texts.
 */
#include "codetable.h"

#include "ini.h"
#include "texts.h"

#include <algorithm>

namespace codetable {

using radio::say;
using radio::Text;

namespace {
// Anything outside 0-9, A-F and a-f gives -1, which makes code() refuse the whole text.
int hexDigit(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}
const char kHex[] = "0123456789ABCDEF";
} // namespace

QString render(image::Code c) {
    // Each byte splits into its high and low nibble, so {0x12, 0xF3} gives "12F3". Only upper case
    // is produced, and indexOf's exact match depends on that.
    const char s[4] = {kHex[c.high >> 4], kHex[c.high & 0x0F], kHex[c.low >> 4],
                       kHex[c.low & 0x0F]};
    return QString::fromLatin1(s, 4);
}

CodeTable CodeTable::load(const QString& file, const QString& section, int max) {
    max = std::clamp(max, 0, kConverterMax);
    const ini::Snapshot snap(file); // one look at the file for all the keys
    std::vector<QString> texts;
    texts.reserve(size_t(max) + 1);
    for (int i = 0; i <= max; ++i) {
        const QString key = QString::number(i);
        // A missing key defaults to its own index text, at most three characters for indexes up to
        // kConverterMax, so it never reads as a code.
        texts.push_back(snap.read(section, key, key, kCodeRoom + 1));
    }
    return CodeTable(std::move(texts));
}

int CodeTable::indexOf(image::Code c) const {
    const QString wanted = render(c);
    for (size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i] == wanted)
            return int(i);
    // Index 0 is also the no-tone entry, so a match there and no match look the same.
    return kNoTone;
}

std::optional<image::Code> CodeTable::code(int index) const {
    if (!contains(index))
        return std::nullopt;
    const QString& t = text(index);
    if (t.size() != 4)
        return std::nullopt;
    int d[4];
    for (int i = 0; i < 4; ++i)
        if ((d[i] = hexDigit(t[i])) < 0)
            return std::nullopt;
    return image::Code{image::Byte(d[0] << 4 | d[1]), image::Byte(d[2] << 4 | d[3])};
}

QStringList loadDisplay(const QString& file, const QString& section, int max,
                        radio::Language language) {
    max = std::clamp(max, 0, kMainMax);
    const ini::Snapshot snap(file);
    QStringList out;
    out.reserve(max + 1);
    for (int i = 0; i <= max; ++i) {
        const QString key = QString::number(i);
        out << snap.read(section, key, key, kDisplayRoom + 1);
    }
    // After the clamp max is at least 0, so entry 0 always exists.
    out[0] = say(Text::NoTone, language);
    return out;
}

} // namespace codetable
