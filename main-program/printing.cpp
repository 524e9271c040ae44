#include "printing.h"

#include "notice.h"
#include "printpage.h"
#include "program.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

namespace progmain {

namespace {
constexpr int kPrinting = 105, kPrintError = 106, kPreviewCaption = 108, kExportPdf = 149;
constexpr int kModel = 51, kFrequency = 52, kVersion = 53, kTime = 54;
} // namespace

Printing::Printing(Program& p, Host host) : p_(p), host_(std::move(host)) {
    present = [this](PrintContent& c) { return preview(c); };
    choosePdfFile = [this](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, p_.text(kExportPdf), QString(),
                                            QStringLiteral("PDF (*.pdf)"));
    };
}

bool Printing::PrintData() {
    if (host_.owner)
        host_.owner->activateWindow();
    content_ = PrintContent();
    content_.title = p_.ui.caption() + QStringLiteral("   ") + printpage::dateText();
    content_.font = p_.currentFont;

    {
        frmPrint choice(selection, p_.lang, p_.currentFont, host_.owner);
        choice.exec();
        if (!choice.confirmed())
            return false;
    }
    content_.cover = selection.cover;
    content_.settings = selection.options;
    content_.channels = selection.channels;
    if (content_.empty())
        return false;

    host_.setStatus(p_.text(kPrinting));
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
        content_.sheet = ChannelSheet::fromGrid(p_.grid, p_.currentFont);

    if (radio::Result r = present(content_); !r) {
        failed(r);
        return false;
    }
    if (host_.tmrNoteStatus) {
        host_.tmrNoteStatus->setInterval(15000);
        host_.tmrNoteStatus->start();
    }
    return true;
}

void Printing::fillCover(PrintContent& c) const {
    c.heading = p_.makerLine;
    auto entry = [&](int field) { return p_.modelList.entry(p_.modelType, p_.modelRange, field); };
    c.coverLines = QStringList{
        p_.text(kModel) + QLatin1Char(' ') + entry(1),
        p_.text(kFrequency) + QLatin1Char(' ') + entry(2),
        p_.text(kVersion) + QLatin1Char(' ') + entry(4),
        p_.text(kTime) + QLatin1Char(' ') + printpage::dateText(),
    };
}

radio::Result Printing::gatherSettingsPage(PrintContent& c) {
    QTemporaryDir dir;
    const QString pic = dir.path() + QStringLiteral("/settings.pic");
    const QString conf = platform::confPath();
    if (!dir.isValid() || !config::writeSetting("PrintOptTitle", c.title) ||
        !config::writeSetting("PrintOptFile", pic) ||
        !config::writeSetting("PrintNow", QStringLiteral("yes")))
        return radio::Result::failure(
            QStringLiteral("The print request for the options editor could not be written "
                           "into %1.")
                .arg(conf),
            QStringLiteral("Check that the file may be written and the disk has room."));
    p_.runEditor(config::slot::OptionsProgram);
    // An editor that crashed or was killed before its reset would leave the next options
    // command printing instead of editing.
    const bool reset = config::writeSetting("PrintNow", QStringLiteral("no")) &&
                       config::writeSetting("PrintOptFile", QString());
    if (!c.settingsPage.load(pic))
        return radio::Result::failure(
            QStringLiteral("The options editor %1 did not deliver the radio settings page.")
                .arg(p_.params.slot(config::slot::OptionsProgram)),
            QStringLiteral("Check that the program is installed in the data folder %1.")
                .arg(platform::dataFolder()));
    if (!reset)
        return radio::Result::failure(
            QStringLiteral("PrintNow could not be set back to \"no\" in %1.").arg(conf),
            QStringLiteral("Check that the file may be written, then print again."));
    return {};
}

void Printing::failed(const radio::Result& r) {
    const QString text = p_.text(kPrintError);
    host_.setStatus(text);
    QMessageBox box(QMessageBox::Critical, p_.text(lang::Notice),
                    r.text().isEmpty() ? text : text + QLatin1Char('\n') + r.text(),
                    QMessageBox::Ok, host_.owner);
    box.setFont(QFont(p_.currentFont));
    notice::exec(box);
    if (host_.tmrNoteStatus) {
        host_.tmrNoteStatus->setInterval(1000);
        host_.tmrNoteStatus->start();
    }
}

radio::Result Printing::preview(PrintContent& c) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printpage::a4Layout());
    printer.setFullPage(true);
    printer.setDocName(c.title);
    QPrintPreviewDialog dlg(&printer, host_.owner);
    dlg.setObjectName(QStringLiteral("printPreview"));
    dlg.setWindowTitle(p_.text(kPreviewCaption));
    // Every page of the printout side by side once the pages exist: the user sees the
    // whole document at once.
    if (auto* view = dlg.findChild<QPrintPreviewWidget*>())
        QTimer::singleShot(0, view, [view] {
            view->setViewMode(QPrintPreviewWidget::AllPagesView);
            view->fitInView();
        });
    radio::Result last;
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter* pr) { last = printTo(*pr, c); });
    if (auto* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(p_.text(kExportPdf));
        pdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&] {
            const QString path = choosePdfFile(&dlg);
            if (!path.isEmpty())
                exportPdfFile(path, c, printer.pageLayout());
        });
    }
    // Accepted means the user printed (or Qt wrote its own PDF); the last paint was that.
    if (dlg.exec() == QDialog::Accepted)
        return last;
    return {};
}

bool Printing::exportPdfFile(const QString& path, const PrintContent& c,
                             const QPageLayout& layout) {
    const QPageLayout full(layout.pageSize(), layout.orientation(), QMarginsF());
    const radio::Result r = exportPdf(path, c, full);
    if (!r)
        failed(r);
    return r.ok();
}

} // namespace progmain
