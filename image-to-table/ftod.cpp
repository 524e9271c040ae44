/*
 * Writes decoded results to the configuration and test files, and runs the converter's steps in a
 * fixed order on shared state. load() must come first, because decodeImage() decodes with the
 * settings and code texts it fills in. decodeImage() fills result_, and saveTables() writes
 * whatever result_ holds, so it is called only after an Ok decode. problem_ keeps the file result
 * of the last step.
 */
#include "ftod.h"

#include "ini.h"

namespace ftod {

using image::Byte;

namespace {
// Rows are 1-based: channels 1..count are written, and row 0 of the table is never touched.
void writeTable(ini::Batch& batch, const char* section, const conv::Table& t, int count,
                int itemMax) {
    const QString sec = QString::fromLatin1(section);
    for (int c = 1; c <= count; ++c)
        t[c].writeItems(batch, sec, c, itemMax);
}
} // namespace

radio::Result save(const Result& r, const conv::Settings& s, const conv::Files& files) {
    ini::Batch conf(files.conf);
    const QString model = QStringLiteral("Model");
    // The key is a number, not a name. For example, option n = 1 goes under the key freParaFir +
    // kOptionSlot + 1 in [Model].
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        conf.write(model, QString::number(s.freParaFir + conv::kOptionSlot + n),
                   QString::number(r.options[n]));
    conf.write(QStringLiteral("Setting"), QStringLiteral("ModelFreFlag"),
               QString::number(r.modelFreFlag));
    writeTable(conf, radio::kChannelSection, r.channels, s.chNumMax, s.chItemMax);
    ini::Batch test(files.test);
    writeTable(test, radio::kTestChannelSection, r.tests, s.testChNum, s.testItemNum);
    return ini::Batch::commitTogether(conf, test);
}

Job::Job(conv::Files files) : files_(std::move(files)) {}

void Job::load() {
    settings_ = conv::Settings::read(files_.conf);
    codes_ = codetable::CodeTable::load(files_.qtdqt, settings_.qtdqt, settings_.ctcDcsMax);
}

Outcome Job::decodeImage() {
    problem_ = {};
    QByteArray bytes;
    if (auto r = files_.readImage(image::kSize, &bytes); !r) {
        problem_ = r;
        return Outcome::ImageUnreadable;
    }
    if (auto r = files_.checkReadable(); !r) {
        problem_ = r;
        return Outcome::Refused;
    }
    // Limits that are out of range refuse the run without a file cause, so problem() stays empty
    // for this outcome.
    if (!settings_.withinLimits())
        return Outcome::Refused;
    // This relies on readImage having produced exactly kSize bytes, because the fixed-size span
    // reads that many bytes from the buffer.
    result_ = decode(std::span<const Byte, image::kSize>(
                         reinterpret_cast<const Byte*>(bytes.constData()), image::kSize),
                     settings_, codes_);
    return Outcome::Ok;
}

Outcome Job::saveTables() {
    problem_ = save(result_, settings_, files_);
    // A successful save leaves problem_ holding its truthy success result.
    return problem_ ? Outcome::Ok : Outcome::TablesUnwritable;
}

} // namespace ftod
