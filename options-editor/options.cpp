/*
 * Holds the options editor's data and file access. It reads the settings and each option's current
 * and default value from the ini file. Each key is the number `base_` plus a slot plus the option
 * number. It corrects out-of-range values, writes values back in batches, and draws the options
 * page for the printer, a PDF or a picture. `load` must come before everything else because it
 * sets `base_`, which every key depends on. It also sets the font and the face texts that
 * `paintPage` uses.
 */
#include "options.h"

#include "config.h"
#include "ini.h"
#include "printpage.h"

#include <QPainter>
#include <QPrinter>

namespace opti {

namespace {
constexpr const char* kSetting = "Setting";
constexpr const char* kModel = "Model";
constexpr int kDefaultSlot = 500, kCurrentSlot = 550;

// Reads with the room the program gives each key (buffer = room + 1).
QString readSetting(const ini::Snapshot& s, const char* key, const QString& def, int room) {
    // The buffer is one larger than the room: a key with room 9 is read with a buffer of 10.
    return s.read(kSetting, QString::fromLatin1(key), def, room + 1);
}
} // namespace

Editor::Editor(QString confFile) : conf_(std::move(confFile)) {}

void Editor::load() {
    const ini::Snapshot s(conf_);
    language_ =
        config::normalizeLanguage(ini::toLong(readSetting(s, "Language", QStringLiteral("2"), 9)));
    base_ = ini::toLong(readSetting(s, "FreParaFir", QStringLiteral("10000000"), 9));
    const QString eng = readSetting(s, "EngFont", QStringLiteral("times.ttf"), 19);
    const QString chs = readSetting(s, "ChsFont", QStringLiteral("simsun.ttc"), 19);
    // The font used on screen and on the page follows the language: the Chinese font for Chinese,
    // otherwise the English one.
    font_ = language_ == radio::Language::Chinese ? chs : eng;
    printNow_ = readSetting(s, kPrintNow, QStringLiteral("no"), 9);
    for (int n = 1; n <= kOptions; ++n) {
        // With the default base 10000000, option 1 is read from key 10000551 for its value and
        // from 10000501 for its default.
        values_[n] = int(ini::toLong(s.read(kModel, key(kCurrentSlot + n), "0", 30)));
        defaults_[n] = int(ini::toLong(s.read(kModel, key(kDefaultSlot + n), "0", 30)));
    }
    faces_ = optface::Faces::read(s, language_);
}

void Editor::checkValues() {
    for (int n = 1; n <= kOptions; ++n) {
        const int hi = kOptionDefs[n - 1].highest;
        // For example, with `highest` 3, a value of 7 and a default of 2 become 2; if the default
        // were 9 as well, the value would become 0.
        if (values_[n] < 0 || values_[n] > hi)
            values_[n] = defaults_[n];
        if (values_[n] < 0 || values_[n] > hi)
            values_[n] = 0;
    }
}

radio::Result Editor::SaveOptValue(const Values& positions) {
    // All nine values are written in one batch. The values in memory change only after the commit
    // succeeds, so a failure leaves them as they were.
    ini::Batch batch(conf_);
    for (int n = 1; n <= kOptions; ++n)
        batch.write(kModel, key(kCurrentSlot + n), QString::number(positions[n]));
    if (!batch.commit())
        return radio::Result::failure(
            QStringLiteral("The option values could not be saved in %1.").arg(conf_),
            QStringLiteral("Check that the file may be written and the disk has room."));
    for (int n = 1; n <= kOptions; ++n)
        values_[n] = positions[n];
    return {};
}

radio::Result Editor::saveAsDefaults(const Values& positions) {
    // If saving the current values fails, the defaults are not touched. If only the second commit
    // fails, the current values are already saved.
    if (radio::Result r = SaveOptValue(positions); !r)
        return r;
    ini::Batch batch(conf_);
    for (int n = 1; n <= kOptions; ++n)
        batch.write(kModel, key(kDefaultSlot + n), QString::number(positions[n]));
    if (!batch.commit())
        return radio::Result::failure(
            QStringLiteral("The default option values could not be saved in %1.").arg(conf_),
            QStringLiteral("Check that the file may be written and the disk has room."));
    for (int n = 1; n <= kOptions; ++n)
        defaults_[n] = positions[n];
    return {};
}

Editor::PrintJob Editor::takePrintJob() {
    ini::Batch reset(conf_);
    reset.write(kSetting, kPrintNow, QStringLiteral("no"));
    const ini::Snapshot s(conf_);
    PrintJob job;
    // The destination file may be up to 1023 characters long and is cleared only when one was
    // given.
    job.file = readSetting(s, kPrintOptFile, QString(), 1023);
    if (!job.file.isEmpty())
        reset.write(kSetting, kPrintOptFile, QString());
    (void)reset.commit(); // a failed reset cannot be told to anyone; the main program resets too
    // Without a title in the file, the page is titled with `printpage::dateText()`.
    job.title = readSetting(s, kPrintOptTitle, printpage::dateText(), 99);
    return job;
}

void Editor::paintPage(QPainter& painter, const QString& title) const {
    // The page is laid out on a 210 by 297 area, A4 portrait, and every coordinate below is on
    // that scale.
    printpage::Page pg(painter, QSizeF(210, 297));
    auto centred = [&](double y, const QString& text) {
        pg.currentY = y;
        // The text is centred by starting it at half the free width: a width of 210 and text 50
        // wide start at 80.
        pg.currentX = (pg.width() - pg.textWidth(text)) / 2;
        pg.print(text);
    };
    // PrintData: the label ends at the anchor, the value starts there.
    auto line = [&](int n, double y, double anchor) {
        pg.setFont(font_, 14, true);
        pg.currentY = y;
        // The label ends at the anchor: with anchor 60 and a label 30 wide, it starts at 30.
        pg.currentX = anchor - pg.textWidth(label(n));
        pg.print(label(n), false);
        pg.setFont(font_, 14, false);
        pg.currentX = anchor;
        const QStringList e = entries(n);
        // `QStringList::value` returns an empty string for an index outside the list, so an
        // unknown value prints as just the colon.
        pg.print(QStringLiteral(" : ") + e.value(values_[n]), true);
    };
    auto caption = [&](double y, int faceText) {
        pg.setFont(font_, 16, true);
        pg.currentX = 25;
        pg.currentY = y;
        pg.print(QStringLiteral("[ ") + face(faceText) + QStringLiteral(" ]"));
    };

    pg.setFont(font_, 12, false);
    centred(10, title);
    pg.setFont(font_, 20, true);
    centred(19, face(face::Caption));
    caption(29, face::GroupOne);
    // The first-frame rows fall at 39, 47, 55 and 63.
    constexpr double left = 60, right = 150, first = 39, step = 8;
    line(1, first, left);
    line(2, first, right);
    line(3, first + step, left);
    line(4, first + step, right);
    line(5, first + 2 * step, left);
    line(6, first + 2 * step, right);
    line(9, first + 3 * step, left);
    // The second frame is placed relative to where the last print left `currentY`. If that is 71,
    // the caption goes at 86, option 8 at 96 and option 7 at 104.
    const double reached = pg.currentY;
    caption(reached + 15, face::GroupTwo);
    line(8, reached + 25, left);
    line(7, reached + 25 + step, left);
}

radio::Result Editor::printPage(const PrintJob& job) const {
    auto paint = [&](QPainter& p) { paintPage(p, job.title); };
    // The `.pdf` test ignores case. Any other non-empty name gets a picture file, and an empty
    // name goes to the printer.
    if (job.file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return printpage::writePdf(job.file, job.title, printpage::a4Layout(),
                                   [&](QPainter& p, QPagedPaintDevice&) {
                                       paint(p);
                                       return true;
                                   });
    if (!job.file.isEmpty())
        return printpage::writePicture(job.file, paint);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    // A full-page printer puts the origin at the paper's corner, matching the page coordinates
    // used by `paintPage`.
    printer.setFullPage(true);
    printer.setPageLayout(printpage::a4Layout());
    QPainter painter;
    if (!painter.begin(&printer))
        return radio::Result::failure(QStringLiteral("The printer could not be started."),
                                      QStringLiteral("Check that a printer is set up."));
    paint(painter);
    // Errors are checked both when the painter ends and in the printer's state, since either can
    // report the failure.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return radio::Result::failure(QStringLiteral("The printer reported an error."),
                                      QStringLiteral("Check the printer and print again."));
    return {};
}

} // namespace opti
