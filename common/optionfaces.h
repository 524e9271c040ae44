#pragma once
// The nine optional features as the options editor shows them: the face text of each
// option's label and the texts of its values, taken from [OptFace] of CONF_6347.ini
// (keys 10000 + i in Chinese, 20000 + i otherwise). The options editor lists them; the
// comparison names options and values with the same words.

#include "ini.h"
#include "language.h"

#include <QString>
#include <QStringList>

#include <array>

namespace optface {

inline constexpr int kOptions = 9;
inline constexpr int kFaceTexts = 61;
inline constexpr const char* kSection = "OptFace";

// Where each option appears: list and label controls, the face text of the label, the
// highest value. Option n is entry n - 1.
struct OptionDef {
    const char* list;
    const char* label;
    int labelFace;
    int highest;
};
extern const std::array<OptionDef, kOptions> kOptionDefs;

// Face texts with a fixed use.
namespace face {
inline constexpr int OK = 11, Caption = 12, GroupOne = 13, NowToDef = 14, GroupTwo = 25;
inline constexpr int Seconds = 33;
} // namespace face

// The face texts of one language, read with room for 29
// characters, "0" when missing.
class Faces {
  public:
    static Faces read(const ini::Snapshot& conf, radio::Language language);
    QString face(int i) const { return i >= 0 && i < kFaceTexts ? texts_[size_t(i)] : QString(); }
    // Label of option n (1..9).
    QString label(int n) const;
    // Texts of the values of option n in value order.
    QStringList entries(int n) const;

  private:
    std::array<QString, kFaceTexts> texts_;
};

} // namespace optface
