// Comparing two full images (16 used channels and 16 used test channels, every channel,
// test channel and option different, so the list is as long as it gets) against one
// decoding of one image, the work every open and read already does. Both in-process,
// measured in the same run; the figure is the ratio.

#include "compare.h"
#include "imagedecode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double nowUs() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

codetable::CodeTable codes() {
    std::vector<QString> t;
    for (int i = 0; i <= 204; ++i)
        t.push_back(QString::number(0x0100 + 0x37 * i, 16).toUpper().rightJustified(4, u'0'));
    return codetable::CodeTable(std::move(t));
}

QByteArray fullImage(int shift) {
    image::Image raw = image::blankImage();
    const auto cs = codes();
    for (int c = 1; c <= 16; ++c) {
        const int b = image::channelBlock(c);
        image::encodeFreq(&raw[size_t(b)], 43500000 + 1250 * c + shift);
        image::encodeFreq(&raw[size_t(b + 4)], 43500000 + 625 * c + shift);
        image::storeCode(&raw[size_t(b + 8)], *cs.code(c + shift));
        image::storeCode(&raw[size_t(b + 10)], *cs.code(2 * c + shift));
        raw[size_t(b + 12)] = image::Byte(0xFE | ((c + shift) & 1));
        const int t = image::testChannelBlock(c);
        image::encodeFreq(&raw[size_t(t)], 40000000 + 2500 * c + shift);
        image::encodeFreq(&raw[size_t(t + 4)], 40000000 + 500 * c + shift);
    }
    for (int i = image::kOptionFlagByte; i <= image::kOptionValues.last(); ++i)
        raw[size_t(i)] = image::Byte(i + shift);
    return QByteArray(reinterpret_cast<const char*>(raw.data()), image::kSize);
}

} // namespace

int main() {
    conv::Settings s;
    s.testItemNum = 2;
    const auto cs = codes();
    const QByteArray a = fullImage(0), b = fullImage(1);
    compare::Terms terms;
    terms.tones = QStringList(205, QStringLiteral("88.5"));
    const int rounds = 2000;
    std::vector<double> decodeUs, compareUs;
    size_t listed = 0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = nowUs();
        const conv::Decoded d =
            conv::decode(std::span<const image::Byte, image::kSize>(
                             reinterpret_cast<const image::Byte*>(a.constData()), image::kSize),
                         s, cs);
        decodeUs.push_back(nowUs() - t0);
        if (d.channels[1][1] == 0)
            std::puts("");
        t0 = nowUs();
        const compare::Comparison c = compare::compare(compare::ChannelSet::fromImage(a, s, cs),
                                                       compare::ChannelSet::fromImage(b, s, cs));
        QStringList lines;
        for (const auto& diff : c.differences)
            lines << compare::describe(diff, terms).line();
        compareUs.push_back(nowUs() - t0);
        listed = size_t(lines.size());
    }
    const double dec = median(decodeUs), cmp = median(compareUs);
    std::printf("differences listed: %zu\n", listed);
    std::printf("one decode:                    %8.1f us\n", dec);
    std::printf("compare of two images (+text): %8.1f us = %.3f ms\n", cmp, cmp / 1000);
    std::printf("ratio compare / decode:        %8.1f\n", cmp / dec);
    return 0;
}
