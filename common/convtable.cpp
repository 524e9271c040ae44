/*
 * Gathers what the converters read before a run: the data-folder file paths, the check that the
 * INI files can be read, the whole image file with its size check, and the [Setting] counts parsed
 * strictly. Settings::read marks any key that is not a whole number in numbersOk and stores 0 for
 * it. withinLimits() is then the one test a caller needs before trusting the counts.
 */
#include "convtable.h"

#include "codetable.h"
#include "config.h"
#include "fileio.h"
#include "ini.h"
#include "platform.h"

#include <QFile>

#include <cerrno>
#include <climits>

namespace conv {

Files Files::inDataFolder() {
    return Files{platform::dataFile(platform::kDataFile), platform::confPath(),
                 platform::qtdqtPath(), platform::testPath()};
}

radio::Result Files::checkReadable() const {
    // Only the three INI files are checked here; the data file has its own checks in readImage.
    // The first failure is returned, and later files are not looked at.
    for (const QString* f : {&conf, &qtdqt, &test})
        if (auto r = ini::check(*f); !r)
            return r;
    return {};
}

radio::Result Files::readImage(int size, QByteArray* out) const {
    // Tested before the readability check so that a missing file gets its own message and hint.
    if (!QFile::exists(data))
        return radio::Result::failure(
            QStringLiteral("Cannot read %1: the file does not exist.").arg(data),
            QStringLiteral("Read the radio or open a data file first."));
    if (auto r = fileio::checkReadable(data); !r)
        return r;
    QFile f(data);
    if (!f.open(QIODevice::ReadOnly))
        return fileio::readFailure(data, EIO);
    *out = f.readAll();
    // On a short file *out already holds the bytes read; only the result tells the caller not to
    // use them.
    if (out->size() < size)
        return radio::Result::failure(
            QStringLiteral("Cannot use %1: it holds %2 bytes, an image needs %3.")
                .arg(data)
                .arg(out->size())
                .arg(size),
            QStringLiteral("Read the radio again or open another data file."));
    return {};
}

std::optional<long> wholeNumber(const QString& text) {
    qsizetype i = 0;
    bool neg = false;
    // A sign alone, such as "-", leaves i at the end and is rejected below, as is the empty text.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        neg = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        v = v * 10 + (u - u'0');
        // Stopping at INT_MAX + 1 keeps v from overflowing on long digit strings yet lets
        // "-2147483648" through: v reaches 2147483648, is negated to INT_MIN and passes the check
        // below, while "2147483648" fails it.
        if (v > INT_MAX + 1LL)
            return std::nullopt;
    }
    if (neg)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return std::nullopt;
    return long(v);
}

namespace {
// Keys as the converters read them: name, default, room (characters returned).
constexpr config::Key FreParaFir{"FreParaFir", "10000000", 9 + 1};
constexpr config::Key ChNumMax{"ChNumMax", "16", 3 + 1};
constexpr config::Key ChItemMax{"ChItemMax", "5", 1 + 1};
constexpr config::Key TestChNum{"TestChNum", "16", 3 + 1};
constexpr config::Key TestItemNum{"TestItemNum", "16", 3 + 1};
constexpr config::Key QtDqt{"QTDQT", codetable::kDefaultSection, 29 + 1};
constexpr config::Key CtcDcsMax{"CtcDcsMax", "204", 4 + 1};
} // namespace

Settings Settings::read(const QString& conf) {
    return read(ini::Snapshot(conf));
}

Settings Settings::read(const ini::Snapshot& conf) {
    Settings s;
    const QString section = QString::fromLatin1(config::kSetting);
    auto text = [&](const config::Key& k) {
        return conf.read(section, QString::fromLatin1(k.name), QString::fromLatin1(k.def),
                         k.buffer);
    };
    auto number = [&](const config::Key& k) {
        // A key that is not a whole number clears numbersOk and stores 0, so the remaining keys
        // are still read and withinLimits() fails afterwards.
        const auto v = wholeNumber(text(k));
        if (!v)
            s.numbersOk = false;
        return v.value_or(0);
    };
    s.freParaFir = number(FreParaFir);
    s.chNumMax = int(number(ChNumMax));
    s.chItemMax = int(number(ChItemMax));
    s.testChNum = int(number(TestChNum));
    s.testItemNum = int(number(TestItemNum));
    s.qtdqt = text(QtDqt);
    s.ctcDcsMax = int(number(CtcDcsMax));
    return s;
}

bool Settings::withinLimits() const {
    // Every number must have parsed and every count must lie in 0..its limit; freParaFir and qtdqt
    // are not tested here.
    return numbersOk && chNumMax >= 0 && chNumMax <= image::kChannelCount && chItemMax >= 0 &&
           chItemMax <= kMaxItem && testChNum >= 0 && testChNum <= image::kTestChannelCount &&
           testItemNum >= 0 && testItemNum <= kMaxItem && ctcDcsMax >= 0 &&
           ctcDcsMax <= codetable::kConverterMax;
}

} // namespace conv
