// radio6347 ports: COM1..COM16 as the programs see them, and whether this user may open
// each.

#include "cli.h"
#include "config.h"
#include "ini.h"
#include "platform.h"
#include "serialline.h"

namespace cli {

// Takes no options and no positional arguments.
const Command& portsCommand() {
    static const Command c{
        "ports",
        "List the serial ports the programs use and whether you may open them",
        "",
        {},
        0,
        0,
        "COMn comes from SerialPorts.ini in the data folder ([SerialPorts] COMn=DEVICE), else\n"
        "the n-th serial port of the system. The main program's port is marked with *.\n"
        "A port you may not open shows the fix (usually the group to join)."};
    return c;
}

int runPorts(const Invocation&) {
    const QString file = platform::dataFile(QLatin1String(platform::kSerialPortsFile));
    // The main program's port number; its line gets a '*'.
    const int current = int(config::readLong(config::setting::COM));
    int listed = 0;
    // Only COM1..COM16 are tried. A number with no device is skipped and does not count as listed.
    for (int n = 1; n <= 16; ++n) {
        const QString device = platform::serialPortDevice(n);
        if (device.isEmpty())
            continue;
        ++listed;
        // An empty value means the device did not come from the file's COMn key but from the
        // system.
        const bool mapped =
            !ini::read(file, "SerialPorts", QStringLiteral("COM%1").arg(n), QString(), 4096)
                 .isEmpty();
        QSerialPort port;
        serial::OpenFailure why;
        QString state = QStringLiteral("ok");
        // Each port is opened and closed again at once; the open failure's message becomes the
        // state column.
        if (serial::openCom(port, n, &why))
            port.close();
        else
            state = why.message();
        // The negative field widths left-align the columns to 5, 16 and 15 characters.
        out(QStringLiteral("%1%2  %3  %4  %5\n")
                .arg(n == current ? QLatin1Char('*') : QLatin1Char(' '))
                .arg(QStringLiteral("COM%1").arg(n), -5)
                .arg(device, -16)
                .arg(mapped ? QStringLiteral("SerialPorts.ini") : QStringLiteral("system "), -15)
                .arg(state));
    }
    if (listed == 0)
        out(QStringLiteral("No serial port: connect the programming cable, or name a device in "
                           "%1 ([SerialPorts] COM1=/dev/ttyUSB0).\n")
                .arg(file));
    return kOk;
}

} // namespace cli
