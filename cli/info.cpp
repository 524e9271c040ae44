// radio6347 info: the radio's MCU version, MCU date and last programming date, read with
// the version reader's script through the command-mode link's library.

#include "cli.h"
#include "mcut.h"
#include "ocom.h"
#include "ocomfiles.h"

#include <QAbstractItemModel>
#include <QEventLoop>

#include <unistd.h>

namespace cli {

const Command& infoCommand() {
    static const Command c{
        "info",
        "Read the radio's MCU version, MCU date and last programming date",
        "[--port COMn|DEVICE]",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)"}},
        0,
        0,
        "Runs the version script of OCOM_6347.ini in command mode, as the version reader of\n"
        "the main program does; like it, the command-mode link tries the other usable\n"
        "ports when no radio answers on the given one."};
    return c;
}

int runInfo(const Invocation& inv) {
    Port port;
    if (auto r = choosePort(inv, &port); !r)
        return fail(inv, r);
    if (auto r = probePort(port); !r)
        return fail(inv, r);
    // OCOM_6347.ini and the transfer file are this job's alone until its result is read.
    joblock::Lock files;
    if (auto r = holdJobFiles(inv, joblock::Files::CommandLink, &files); !r)
        return fail(inv, r);
    if (auto r = ocom::prepareCall(ocom::kModeVersion, port.com, inv.verbose); !r)
        return fail(inv, r);

    // As with the read/write link: the window stays off screen and is "shown" only for
    // the trace, with Auto Close ticked so that the link ends by itself.
    ocom::frmMain window;
    window.chkAutoClose->setChecked(true);
    ocom::CommandLink link(&window);
    QObject::connect(window.listRtData->model(), &QAbstractItemModel::rowsInserted, &link,
                     [&](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             trace(inv, window.listRtData->item(row)->text());
                     });
    QEventLoop loop;
    QObject::connect(&link, &ocom::CommandLink::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    link.start();
    loop.exec();
    window.hide();

    joblog::Entry entry;
    entry.port = QStringLiteral("COM%1").arg(port.com);
    entry.device = port.device;
    entry.kind = QStringLiteral("version");
    if (link.exitCode() != 0 || !ocom::readResult(2)) {
        const radio::Result r = radio::Result::failure(
            QStringLiteral("The radio on COM%1 (%2) did not answer in command "
                           "mode.")
                .arg(port.com)
                .arg(port.device),
            QStringLiteral("Check the cable and that the radio is switched on, then try again."));
        logJob(inv, entry, r);
        return fail(inv, r);
    }
    bool ok = false;
    const QString transfer = ocom::callerTransferPath(25);
    if (transfer.isEmpty())
        return fail(inv, radio::Result::failure(
                             QStringLiteral("The transfer file named in %1 lies outside the data "
                                            "folder.")
                                 .arg(ocom::iniPath()),
                             QStringLiteral("Set [Config] TransferData to a file name such as "
                                            "OCOM_COMM.dat.")));
    const QByteArray bytes = ocom::readTransfer(transfer, &ok);
    if (!ok)
        return fail(inv, radio::Result::failure(
                             QStringLiteral("Cannot read %1.").arg(transfer),
                             QStringLiteral("Check the permissions of the data folder.")));
    const mcut::Facts facts = mcut::decode(bytes, mcut::Texts::forLanguage(2));
    // The command-mode link may have found the radio on another port than the chosen one.
    const int used = ocom::readUsedPort();
    if (used > 0 && used != port.com) {
        entry.port = QStringLiteral("COM%1").arg(used);
        entry.device.clear();
    }
    entry.version = facts.version;
    logJob(inv, entry, {});
    out(QStringLiteral("Port: COM%1%2\n")
            .arg(used > 0 ? used : port.com)
            .arg(used > 0 && used != port.com
                     ? QStringLiteral(" (no radio answered on the chosen COM%1)").arg(port.com)
                     : QString()));
    out(QStringLiteral("MCU version: %1\nMCU date: %2\nLast programming date: %3\n")
            .arg(facts.version, facts.mcuTime, facts.lastTime));
    return kOk;
}

} // namespace cli
