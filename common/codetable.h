#pragma once
// The CTCSS/DCS code table of QTDQT_6347.ini: a code section (index -> 2-byte code as four
// hex digits) used by the converters, and a display section (index -> short text) used by
// the main program. Channel tables store indexes; the memory image stores the codes.

#include "image.h"
#include "language.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace codetable {

inline constexpr int kConverterMax = 205; // converters hold indexes 0..205
inline constexpr int kMainMax = 300;      // the main program holds 0..300
inline constexpr int kDefaultMax = 204;   // CtcDcsMax when the key is missing
inline constexpr const char* kDefaultSection = "QTDQT_204";
inline constexpr int kCodeRoom = 4;    // characters read per code text
inline constexpr int kDisplayRoom = 5; // characters read per display text
inline constexpr int kNoTone = 0;      // index 0: no tone

// "0A05": high byte then low byte, each two upper-case hex digits.
QString render(image::Code c);

class CodeTable {
  public:
    CodeTable() = default;
    explicit CodeTable(std::vector<QString> texts) : texts_(std::move(texts)) {}

    // Reads keys "0".."max" of `section` (a missing key reads as its own index text).
    // `max` is clamped to 0..kConverterMax; callers refuse larger values before.
    static CodeTable load(const QString& file, const QString& section, int max);

    int max() const { return int(texts_.size()) - 1; }
    bool contains(int index) const { return index >= 0 && index <= max(); }
    const QString& text(int index) const { return texts_.at(size_t(index)); }

    // Index whose text equals the rendering of `c` exactly (case-sensitive); the first
    // match wins; 0 when no entry matches.
    int indexOf(image::Code c) const;

    // The code of entry `index`: its text read as two hex pairs, high pair first (lower
    // case digits encode as well). Nothing when the index is outside the table or its text
    // is not exactly four hex digits.
    std::optional<image::Code> code(int index) const;

  private:
    std::vector<QString> texts_;
};

// Display texts 0..max of `section` (at most kMainMax), entry 0 replaced by "None" or, in
// Chinese, "无".
QStringList loadDisplay(const QString& file, const QString& section, int max,
                        radio::Language language);
// The grid's choice list: the texts joined by "|".
inline QString choiceList(const QStringList& display) {
    return display.join(u'|');
}

} // namespace codetable
