#pragma once
// Small fixtures shared by the converter tests.

#include "codetable.h"
#include "convtable.h"
#include "dtof.h"
#include "image.h"

#include <QString>

#include <vector>

namespace fixture {

// A code table with unique upper-case four-digit codes, including bytes below 0x10:
// index 0 "0000", 1 "0A05", then "0670", "0719", ... .
inline codetable::CodeTable codes(int max = 40) {
    std::vector<QString> texts{"0000", "0A05"};
    for (int i = 2; i <= max; ++i)
        texts.push_back(QString::number(0x0670 + 0x49 * i, 16).toUpper().rightJustified(4, u'0'));
    return codetable::CodeTable(std::move(texts));
}

// Settings as the delivered configuration writes them.
inline conv::Settings settings(int ctcDcsMax = 40) {
    conv::Settings s;
    s.testItemNum = 2;
    s.ctcDcsMax = ctcDcsMax;
    s.qtdqt = codetable::kDefaultSection;
    return s;
}

// An input that changes nothing but the option and model parameter bytes.
inline dtof::Input input() {
    dtof::Input in;
    in.settings = settings();
    in.codes = codes();
    in.channels = dtof::unchangedTable();
    in.tests = dtof::unchangedTable();
    in.options.fill(0);
    in.modelParams.fill(0xFF);
    return in;
}

inline radio::Channel row(qint32 mark, qint32 rx, qint32 tx = -1, qint32 rxCode = 0,
                          qint32 txCode = 0, qint32 option = 0) {
    radio::Channel r;
    for (int i = 0; const qint32 v : {mark, rx, tx, rxCode, txCode, option})
        r[i++] = v;
    return r;
}

inline std::vector<image::Byte> bytes(const image::Image& img, int from, int count) {
    return std::vector<image::Byte>(img.begin() + from, img.begin() + from + count);
}

} // namespace fixture
