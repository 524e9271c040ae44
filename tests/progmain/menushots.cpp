// Development aid: starts the main window in-process with the installed data ($WINDIR)
// and saves pictures of it, in English and in Chinese.
//   progmain_menu_shots <main program folder> <output folder> [data file to open]

#include "chaninfo.h"
#include "grideditor.h"
#include "mainwindow.h"
#include "selmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

using namespace progmain;

// Starts the main window on the program folder from the first argument, fills the editor from the
// optional data file or else types a few channel cells, and saves PNG pictures of the main window,
// the model dialog, the channel popup menu and the Option menu into the output folder. One set is
// taken in the current language, then the language is switched to the other one and a second set
// is taken. Each set's tag follows the session's language at the moment it is taken. It returns 2
// when there are too few arguments and 1 when start-up does not reach Run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Both the program folder and the output folder are required.
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    MainWindow w(QString::fromLocal8Bit(argv[1]));
    if (w.start() != Program::Start::Run)
        return 1;
    w.show();
    Program& p = w.program();
    if (argc > 3) {
        p.openDataFile(QString::fromLocal8Bit(argv[3]));
    } else {
        GridEditor ed(p.editContext());
        ed.afterEdit(1, 1, "145.0125");
        ed.afterEdit(1, 2, "145.6");
        ed.afterEdit(2, 1, "146.00625");
        ed.afterEdit(3, 1, "450");
        ed.doubleClick(3, 2);
        ed.doubleClick(3, 5);
        p.channels().grid().setHighlighted(2);
    }
    auto grabAll = [&](const QString& tag) {
        // Pending events are processed before each grab, so the picture shows the state just set.
        QApplication::processEvents();
        w.grab().save(out + "/main-" + tag + ".png");
        frmSelModel dlg(p, &w);
        dlg.show();
        QApplication::processEvents();
        dlg.grab().save(out + "/model-" + tag + ".png");
        w.channelWindow()->preparePopup(1);
        w.channelWindow()->popupMenu()->popup(QPoint(100, 100));
        QApplication::processEvents();
        w.channelWindow()->popupMenu()->grab().save(out + "/popup-" + tag + ".png");
        // Each menu is hidden after its picture, so no menu is still open for the next popup or
        // the language switch.
        w.channelWindow()->popupMenu()->hide();
        w.menu("mnuOption")->popup(QPoint(100, 100));
        QApplication::processEvents();
        w.menu("mnuOption")->grab().save(out + "/menu-option-" + tag + ".png");
        w.menu("mnuOption")->hide();
    };
    grabAll(p.session().language() == radio::Language::Chinese ? "zh" : "en");
    w.mnuLangSel(p.session().language() == radio::Language::Chinese ? radio::Language::English
                                                                    : radio::Language::Chinese);
    grabAll(p.session().language() == radio::Language::Chinese ? "zh" : "en");
    p.allowClose();
    return 0;
}
