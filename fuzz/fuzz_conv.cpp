// Random images and random code tables through the image-to-table decoder: it never
// crashes or reads outside the image, every index it yields lies inside the code table,
// and what it decodes without a warning goes back into an image the table-to-image
// converter accepts and decodes again to the same tables.
//
// Input: the first 1074 bytes are the image (short inputs are padded with 0xFF); one
// more byte chooses the channel counts; the rest are code texts separated by '\n'.

#include "dtof.h"
#include "ftod.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image::Image img = image::blankImage();
    const size_t n = size < size_t(image::kSize) ? size : size_t(image::kSize);
    std::memcpy(img.data(), data, n);
    const uint8_t counts = size > n ? data[n] : 0xFF;

    std::vector<QString> texts;
    if (size > n + 1) {
        const QByteArray rest(reinterpret_cast<const char*>(data) + n + 1, int(size - n - 1));
        for (const QByteArray& t : rest.split('\n')) {
            if (int(texts.size()) > codetable::kConverterMax)
                break;
            texts.push_back(QString::fromLatin1(t.left(codetable::kCodeRoom)).trimmed());
        }
    }
    if (texts.empty())
        texts.push_back(QStringLiteral("0000"));
    const codetable::CodeTable codes(texts);

    conv::Settings s;
    s.chNumMax = counts % 17;
    s.testChNum = (counts >> 3) % 17;
    s.chItemMax = conv::kMaxItem;
    s.testItemNum = 2;
    s.ctcDcsMax = codes.max();

    const ftod::Result r = ftod::decode(img, s, codes);
    for (int c = 1; c <= s.chNumMax; ++c)
        for (int i : {radio::Channel::RxCode, radio::Channel::TxCode})
            if (r.channels[c][i] != -1 && !codes.contains(r.channels[c][i]))
                std::abort();
    if (!r.warnings.isEmpty())
        return 0;

    // Back into the image: every decoded channel marked changed.
    dtof::Input in;
    in.settings = s;
    in.codes = codes;
    in.channels = r.channels;
    in.tests = r.tests;
    for (int c = 1; c <= 16; ++c) {
        in.channels[c][radio::Channel::Mark] = c <= s.chNumMax ? 1 : -1;
        in.tests[c][radio::Channel::Mark] = c <= s.testChNum ? 1 : -1;
    }
    for (int k = 1; k <= image::kOptionDecoded; ++k)
        in.options[k] = r.options[k];
    for (int k = 1; k <= image::kModelParamCount; ++k)
        in.modelParams[k] = img[image::modelParam(k)];
    if (!dtof::check(in))
        return 0; // e.g. a frequency below 8 digits or a bad code text
    image::Image again = img;
    dtof::patch(again, in);
    const ftod::Result r2 = ftod::decode(again, s, codes);
    // Channels whose codes are in the table in upper case come back exactly.
    for (int c = 1; c <= s.chNumMax; ++c)
        for (int i : {radio::Channel::RxFreq, radio::Channel::TxFreq, radio::Channel::Option})
            if (r2.channels[c][i] != r.channels[c][i])
                std::abort();
    for (int t = 1; t <= s.testChNum; ++t)
        if (r2.tests[t] != r.tests[t])
            std::abort();
    if (r2.options != r.options)
        std::abort();
    return 0;
}
