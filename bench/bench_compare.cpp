// Comparing two full images (16 used channels and 16 used test channels, every channel,
// test channel and option different, so the list is as long as it gets) against one
// decoding of one image, the work every open and read already does. Both in-process,
// measured in the same run; the figure is the ratio. And one append to the job log (lock,
// append, flush to the disk) against the least time a radio job takes: the radio's 1024
// bytes at 9600 baud (960 bytes per second) on the wire.

#include "compare.h"
#include "imagedecode.h"
#include "joblog.h"

#include <QTemporaryDir>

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

    QTemporaryDir dir;
    const QString log = dir.filePath(QString::fromLatin1(joblog::kFileName));
    std::vector<double> appendUs;
    joblog::Entry e;
    e.program = QStringLiteral("bench");
    e.port = QStringLiteral("COM1");
    e.kind = QStringLiteral("write");
    e.result = joblog::kOk;
    e.sha256 = joblog::sha256(a);
    for (int r = 0; r < 200; ++r) {
        const double t0 = nowUs();
        if (!joblog::append(e, log))
            return 1;
        appendUs.push_back(nowUs() - t0);
    }
    const double app = median(appendUs);
    const double wireUs = 1e6 * image::kRadioSize / 960.0;
    std::printf("job log append (flushed):      %8.1f us\n", app);
    std::printf("wire time of one image:        %8.1f us\n", wireUs);
    std::printf("append / wire time:            %8.5f\n", app / wireUs);
    return 0;
}
