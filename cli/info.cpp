// radio6347 info: the radio's MCU version, MCU date and last programming date, read with
// the version reader's script by the command-mode link's core in this process.

#include "cli.h"
#include "commandcore.h"
#include "image.h"
#include "mcut.h"
#include "ocomfiles.h"

namespace cli {

const Command& infoCommand() {
    static const Command c{
        "info",
        "Read the radio's MCU version, MCU date and last programming date",
        "[--port COMn|DEVICE]",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)", checkPort}},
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
    // The command-mode core in this process: no OCOM_6347.ini orders, no transfer file, so
    // no other job's files are touched or waited for.
    ocom::Call call;
    call.com = port.com;
    call.script = ocom::scriptOf(ocom::kModeVersion);
    call.transfer = QByteArray(image::kLinkSize, '\0');
    call.log = [&](const QString& line) { trace(inv, line); };
    ocom::SerialPorts ports(false);
    const ocom::CallOutcome run = ocom::runCall(call, ports);
    ports.close();

    joblog::Entry entry;
    entry.port = QStringLiteral("COM%1").arg(port.com);
    entry.device = port.device;
    entry.kind = QStringLiteral("version");
    if (!run.ok) {
        const radio::Result r = radio::Result::failure(
            QStringLiteral("The radio on COM%1 (%2) did not answer in command "
                           "mode.")
                .arg(port.com)
                .arg(port.device),
            QStringLiteral("Check the cable and that the radio is switched on, then try again."));
        logJob(inv, entry, r);
        return fail(inv, r);
    }
    const QByteArray& bytes = run.transfer;
    const mcut::Facts facts = mcut::decode(bytes, radio::Language::English);
    // The command-mode core may have found the radio on another port than the chosen one.
    const int used = run.usedCom;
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
    // The dates as every command of the tool writes a day; bytes that hold none are shown.
    const auto day = [&](int first) {
        const QString d = radioDayText(bytes, first);
        return d.isEmpty() ? QStringLiteral("unknown (bytes %1)")
                                 .arg(QString::fromLatin1(bytes.mid(first, 3).toHex(' ').toUpper()))
                           : d;
    };
    out(QStringLiteral("MCU version: %1\nMCU date: %2\nLast programming date: %3\n")
            .arg(facts.version, day(image::kMcuDate), day(image::kProgDate.first)));
    return kOk;
}

} // namespace cli
