// Development aid (not a test): the options editor in both languages, the print choice
// window, the print preview of a whole printout, and the first page of each PDF (the
// options editor's own page and the main program's printout in both languages), in a
// fresh temporary WINDIR with the delivered data.
//   print_shots <output folder>        (run under xvfb-run for a real X display)

#include "frmopti.h"
#include "installed.h"
#include "optfolder.h"

#include "printing.h"
#include "printpage.h"
#include "shots.h"

#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPushButton>

namespace {

// Page `n` of `pdf` as a PNG, as a reader shows it.
void pdfPage(const QString& pdf, const QString& png, int n = 1) {
    QString base = png;
    base.chop(4);
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", QString::number(n), "-l",
                                   QString::number(n), "-singlefile", pdf, base});
}

void editorShot(const QString& out, bool chinese) {
    OptFolder f;
    if (chinese) {
        f.set("Setting", "Language", "1");
        f.set("Setting", "FreParaFir", "10000000");
    }
    FrmOpti w(f.conf());
    w.Form_Load();
    w.show();
    installed::waitUntil([&] { return w.isVisible(); }, 2000);
    QApplication::processEvents();
    w.grab().save(out + (chinese ? "/options-zh.png" : "/options-en.png"));
    w.hide();

    f.set("Setting", "PrintNow", "yes");
    f.set("Setting", "PrintOptTitle",
          chinese ? QString::fromUtf8("对讲机编程软件   2026-12-12")
                  : QStringLiteral("Radio Programming Software   "
                                   "2026-12-12"));
    f.set("Setting", "PrintOptFile", f.windir() + "/options.pdf");
    f.run();
    pdfPage(f.windir() + "/options.pdf",
            out + (chinese ? "/options-page-zh.png" : "/options-page-en.png"));
}

void printoutShots(const QString& out, bool chinese) {
    installed::System s(chinese ? installed::System::Settings{{"Language", "1"}}
                                : installed::System::Settings{});
    s.folder.installPrograms({"OPTI_6347"});
    progmain::MainWindow& w = s.start();
    progmain::Printing printing(progmain::printHost(w));
    printing.selection = {true, true, true, true};
    const QString suffix = chinese ? "-zh" : "-en";
    const QString pdf = s.windir + "/printout.pdf";
    printing.choosePdfFile = [&](QWidget*) { return pdf; };
    QTimer::singleShot(300, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<progmain::frmPrint*>(t); d && d->isVisible()) {
                d->grab().save(out + "/print-choice" + suffix + ".png");
                d->cmdPrint->click();
            }
    });
    std::function<void()> onPreview = [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(t); d && d->isVisible()) {
                d->resize(1000, 760);
                QTimer::singleShot(800, d, [&, d] {
                    d->grab().save(out + "/print-preview" + suffix + ".png");
                    d->findChild<QAction*>("actExportPdf")->trigger();
                    d->reject();
                });
                return;
            }
        QTimer::singleShot(100, onPreview);
    };
    QTimer::singleShot(600, onPreview);
    printing.PrintData();
    pdfPage(pdf, out + "/printout" + suffix + ".png");
    pdfPage(pdf, out + "/printout-table" + suffix + ".png", 3);
    pdfPage(pdf, out + "/printout-testfre" + suffix + ".png", 4);
}

int drawAll(const QString& out) {
    editorShot(out, false);
    editorShot(out, true);
    printoutShots(out, false);
    printoutShots(out, true);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::drawShots(argc, argv, drawAll);
}
