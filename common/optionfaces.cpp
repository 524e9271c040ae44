/*
 * Loads one language's 61 face texts into a fixed array, which label() indexes through the
 * option's row in kOptionDefs and entries() through fixed face numbers, digits and seconds counts.
 */
#include "optionfaces.h"

namespace optface {

const std::array<OptionDef, kOptions> kOptionDefs = {{
    {"cboBitHint", "lblBitHint", 1, 1},
    {"cboSql", "lblSql", 2, 9},
    {"cboMoni", "lblMoni", 3, 3},
    {"cboTot", "lblTot", 4, 10},
    {"cboSavePwr", "lblSavePwr", 5, 1},
    {"cboScan", "lblScan", 15, 1},
    {"cboPwrHl", "lblPwrHl", 29, 1},
    {"cboPwrSwi", "lblPwrSwi", 26, 1},
    {"cboVoiNotice", "lblVoiNotice", 32, 8},
}};

Faces Faces::read(const ini::Snapshot& conf, radio::Language language) {
    Faces f;
    // Each key is the base plus the index, so face 33 is key 10033 in Chinese and 20033 otherwise;
    // a missing key gives "0".
    const int base = language == radio::Language::Chinese ? 10000 : 20000;
    for (int i = 0; i < kFaceTexts; ++i)
        f.texts_[size_t(i)] =
            conf.read(QString::fromLatin1(kSection), QString::number(base + i), "0", 30);
    return f;
}

QString Faces::label(int n) const {
    return n >= 1 && n <= kOptions ? face(kOptionDefs[size_t(n - 1)].labelFace) : QString();
}

QStringList Faces::entries(int n) const {
    QStringList e;
    auto faces = [&](std::initializer_list<int> list) {
        for (int i : list)
            e << face(i);
    };
    // Each option gives highest + 1 texts, where text k names value k: option 4 gives face 7, then
    // "30 <face 33>" up to "300 <face 33>", eleven entries for highest 10. Any n outside 1..9
    // gives an empty list.
    switch (n) {
    case 1:
    case 5:
        faces({6, 7});
        break;
    case 2:
        for (int k = 0; k <= 9; ++k)
            e << QString::number(k);
        break;
    case 3:
        faces({7, 8, 9, 10});
        break;
    case 4:
        faces({7});
        for (int k = 1; k <= 10; ++k)
            e << QString::number(30 * k) + QLatin1Char(' ') + face(face::Seconds);
        break;
    case 6:
        faces({7, 6});
        break;
    case 7:
        faces({31, 30});
        break;
    case 8:
        faces({28, 27});
        break;
    case 9:
        for (int i = 16; i <= 24; ++i)
            e << face(i);
        break;
    }
    return e;
}

} // namespace optface
