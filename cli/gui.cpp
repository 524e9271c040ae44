// radio6347 gui: the desktop menu's way into the main program. Prepares the user's
// folders on the first start (and after an upgrade) and then becomes the main program.

#include "cli.h"
#include "config.h"
#include "platform.h"
#include "setup.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace cli {

const Command& guiCommand() {
    static const Command c{
        "gui",
        "Start the main program (the desktop menu entry runs this)",
        "",
        {},
        0,
        0,
        "Copies the delivered data into your data folder where absent and the programs into\n"
        "their folders where they differ from the installed ones, then starts PROGMAIN."};
    return c;
}

int runGui(const Invocation& inv) {
    const setup::Layout layout = setup::locate();
    if (auto r = setup::placePrograms(layout); !r)
        return fail(inv, r);
    const QString progmain = setup::mainProgramFolder() + QStringLiteral("/PROGMAIN");
    if (::access(QFile::encodeName(progmain).constData(), X_OK) != 0)
        return fail(inv, radio::Result::failure(
                             QStringLiteral("The main program %1 is missing.").arg(progmain),
                             QStringLiteral("Install the radio6347 package again.")));
    // The first start after an installation only records where the main program lives and
    // ends without a window; run it so that the user's start is already a working one.
    if (config::read(config::setting::FirRun) == QLatin1String("2"))
        QProcess::execute(progmain, {});
    const QByteArray path = QFile::encodeName(progmain);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    ::execv(path.constData(), argv);
    return fail(inv, radio::Result::failure(
                         QStringLiteral("Cannot start %1: %2.").arg(progmain, qt_error_string()),
                         QStringLiteral("Install the radio6347 package again.")));
}

} // namespace cli
