/*
 * Runs the Print command. PrintData shows frmPrint with selection, copies the chosen parts into a
 * PrintContent filled from the Host callbacks, and hands it to present, which by default opens a
 * Qt print preview with an added PDF export button. The settings page comes from the options
 * editor, told through configuration settings to write a picture file that is then loaded. Every
 * failure goes through failed, which shows a message and restarts the status note timer.
 */
#include "printing.h"

#include "config.h"
#include "fileio.h"
#include "langtable.h"
#include "notice.h"
#include "platform.h"
#include "printpage.h"
#include "texts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
// Text numbers looked up through host_.text for the status, error, preview caption and PDF export
// strings.
constexpr int kPrinting = 105, kPrintError = 106, kPreviewCaption = 108, kExportPdf = 149;
// Text numbers of the cover page labels.
constexpr int kModel = 51, kFrequency = 52, kVersion = 53, kTime = 54;
} // namespace

Printing::Printing(Host host) : host_(std::move(host)) {
    // present and choosePdfFile are members that can be replaced; by default they show the preview
    // and a save dialog.
    present = [this](PrintContent& c) { return preview(c); };
    choosePdfFile = [this](QWidget* parent) {
        // Opens in the user's documents folder, with the data file's name as a start.
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Without a fileName callback, or with an empty name, the suggested file is printout.pdf.
        QString base = host_.fileName ? QFileInfo(host_.fileName()).completeBaseName() : QString();
        if (base.isEmpty())
            base = QStringLiteral("printout");
        return QFileDialog::getSaveFileName(parent, host_.text(kExportPdf),
                                            QDir(docs).filePath(base + QStringLiteral(".pdf")),
                                            QStringLiteral("PDF (*.pdf)"));
    };
}

bool Printing::PrintData() {
    if (host_.owner)
        host_.owner->activateWindow();
    // Cleared on each run so nothing from the previous printout carries over.
    content_ = PrintContent();
    content_.title = host_.caption() + QStringLiteral("   ") + printpage::dateText();
    content_.font = host_.font();

    {
        // The last argument offers the test-frequency choice only when the host supplies a test
        // sheet; the dialog is destroyed at the end of this block, before the printout is built.
        frmPrint choice(selection, host_.text, host_.font(), host_.owner, bool(host_.testSheet));
        choice.exec();
        if (!choice.confirmed())
            return false;
    }
    content_.cover = selection.cover;
    content_.settings = selection.options;
    content_.channels = selection.channels;
    // Stays false without a test sheet callback, whatever the selection says.
    content_.testFrequencies = selection.testFrequencies && bool(host_.testSheet);
    // An empty choice ends the command quietly, with no status text or message.
    if (content_.empty())
        return false;

    host_.setStatus(host_.text(kPrinting));
    // Lets the status text paint before the slow steps below.
    QApplication::processEvents();
    if (content_.cover)
        fillCover(content_);
    if (content_.settings) {
        if (radio::Result r = gatherSettingsPage(content_); !r) {
            failed(r);
            return false;
        }
    }
    if (content_.channels)
        content_.sheet = ChannelSheet::fromGrid(host_.grid(), host_.font());
    if (content_.testFrequencies)
        content_.testSheet = host_.testSheet();
    // With model entries A and B and file ch.dat the heading reads "A    B    ch.dat    " plus the
    // date, parts four spaces apart; the file name is left out when there is none.
    if (content_.channels || content_.testFrequencies) {
        QStringList heading{host_.modelEntry(1), host_.modelEntry(2)};
        if (host_.fileName && !host_.fileName().isEmpty())
            heading << QFileInfo(host_.fileName()).fileName();
        heading << printpage::dateText();
        content_.sheetHeading = heading.join(QStringLiteral("    "));
    }

    // A preview closed without printing counts as success.
    if (radio::Result r = present(content_); !r) {
        failed(r);
        return false;
    }
    // Success restarts the note timer at 15000 ms, against 1000 ms after a failure.
    if (host_.tmrNoteStatus) {
        host_.tmrNoteStatus->setInterval(15000);
        host_.tmrNoteStatus->start();
    }
    return true;
}

void Printing::fillCover(PrintContent& c) const {
    c.heading = host_.maker();
    auto entry = [&](int field) { return host_.modelEntry(field); };
    c.coverLines = QStringList{
        host_.text(kModel) + QLatin1Char(' ') + entry(1),
        host_.text(kFrequency) + QLatin1Char(' ') + entry(2),
        host_.text(kVersion) + QLatin1Char(' ') + entry(4),
        host_.text(kTime) + QLatin1Char(' ') + printpage::dateText(),
    };
}

radio::Result Printing::gatherSettingsPage(PrintContent& c) {
    // The folder and the picture file in it are removed when dir goes out of scope, after
    // settingsPage has loaded the file.
    QTemporaryDir dir;
    const QString pic = dir.path() + QStringLiteral("/settings.pic");
    const QString conf = platform::confPath();
    // If any of the three settings cannot be written, the editor is not started.
    if (!dir.isValid() || !config::writeSetting("PrintOptTitle", c.title) ||
        !config::writeSetting("PrintOptFile", pic) ||
        !config::writeSetting("PrintNow", QStringLiteral("yes")))
        return radio::Result::failure(say(Text::PrintRequestNotWritten).arg(conf),
                                      say(Text::FixPrintRequest));
    host_.runOptionsEditor();
    // An editor that crashed or was killed before its reset would leave the next options
    // command printing instead of editing.
    const bool reset = config::writeSetting("PrintNow", QStringLiteral("no")) &&
                       config::writeSetting("PrintOptFile", QString());
    // The load is checked before the reset, so a missing page is reported even when the reset also
    // failed.
    if (!c.settingsPage.load(pic))
        return radio::Result::failure(
            say(Text::OptionsPageMissing).arg(host_.optionsEditor()),
            say(Text::FixOptionsEditorInstalled).arg(platform::dataFolder()));
    if (!reset)
        return radio::Result::failure(say(Text::PrintNowNotReset).arg(conf),
                                      say(Text::FixPrintNowFile));
    return {};
}

void Printing::failed(const radio::Result& r) {
    const QString text = host_.text(kPrintError);
    host_.setStatus(text);
    // The result's text is added on a new line only when it is not empty.
    QMessageBox box(QMessageBox::Critical, host_.text(lang::Notice),
                    r.text().isEmpty() ? text : text + QLatin1Char('\n') + r.text(),
                    QMessageBox::Ok, host_.owner);
    box.setFont(QFont(host_.font()));
    notice::exec(box);
    if (host_.tmrNoteStatus) {
        host_.tmrNoteStatus->setInterval(1000);
        host_.tmrNoteStatus->start();
    }
}

radio::Result Printing::preview(PrintContent& c) {
    // setFullPage puts the painter's origin at the paper corner instead of the printable area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printpage::a4Layout());
    printer.setFullPage(true);
    printer.setDocName(c.title);
    QPrintPreviewDialog dlg(&printer, host_.owner);
    dlg.setObjectName(QStringLiteral("printPreview"));
    dlg.setWindowTitle(host_.text(kPreviewCaption));
    // Every page of the printout side by side once the pages exist: the user sees the
    // whole document at once.
    if (auto* view = dlg.findChild<QPrintPreviewWidget*>())
        QTimer::singleShot(0, view, [view] {
            view->setViewMode(QPrintPreviewWidget::AllPagesView);
            view->fitInView();
        });
    radio::Result last;
    // Each repaint overwrites last, so only the latest paint's result is returned.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter* pr) { last = printTo(*pr, c); });
    // Without a toolbar found in the dialog, no PDF export button is added.
    if (auto* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(host_.text(kExportPdf));
        pdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&] {
            const QString path = choosePdfFile(&dlg);
            // A cancelled file dialog gives an empty path and nothing is written.
            if (!path.isEmpty())
                exportPdfFile(path, c, printer.pageLayout());
        });
    }
    // Accepted means the user printed (or Qt wrote its own PDF); the last paint was that.
    if (dlg.exec() == QDialog::Accepted)
        return last;
    return {};
}

bool Printing::exportPdfFile(const QString& chosen, const PrintContent& c,
                             const QPageLayout& layout) {
    // A name without an extension gets ".pdf": the file is then known as a PDF file.
    QString path = chosen;
    // "report" becomes "report.pdf"; "report.PDF" or "a.txt" keep their names because they already
    // have a suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // The PDF keeps the printer's page size and orientation but has zero margins, matching the
    // full-page printer.
    const QPageLayout full(layout.pageSize(), layout.orientation(), QMarginsF());
    const radio::Result r = exportPdf(path, c, full);
    if (!r)
        failed(r);
    return r.ok();
}

} // namespace progmain
