/*
 * Probes serial ports COM1 to COM16 by opening each read-write and closing it again; each verdict
 * is kept in usable, and autoChoose picks the lowest port that opened.
 */
#include "ports.h"

#include "platform.h"

#include <QSerialPort>

namespace progmain {

bool PortProbe::verdictCom(int n) {
    if (n < 1 || n > 16) return false;
    bool ok = false;
    const QString device = platform::serialPortDevice(n);
    if (!device.isEmpty()) {
        QSerialPort port;
        port.setPortName(device);
        ok = port.open(QIODevice::ReadWrite);
        if (ok) port.close();
    }
    // 1 marks a port that opened, -1 one that failed or has no device name.
    usable[n] = ok ? 1 : -1;
    return ok;
}

void PortProbe::enableCom() {
    for (int n = 1; n <= 16; ++n) verdictCom(n);
}

int PortProbe::autoChoose() {
    enableCom();
    for (int n = 1; n <= 16; ++n)
        if (usable[n] == 1) return n;
    return 0;
}

}  // namespace progmain
