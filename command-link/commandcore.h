#pragma once
// The command-mode link's core: one command script run against the radio with the link's
// rules for ports and repeated runs, on lines its caller opens. No window and no file:
// OCOM_6347 (ocom.h) is the adapter of the OCOM_6347.ini contract over it, and the
// command-line tool's info calls it in its own process.
//
// The rules: the chosen port gets four runs (20 ms apart, so that the radio drops a broken
// frame first); when no awaited answer came at all in them, a script that only reads goes
// on with one run on each further port that opens, in ascending order, until a run
// completes or a radio answers (a radio that answered, even wrongly, is on that port). A
// script that writes blocks (WF) runs only on the chosen port. A script whose text ends in
// half a byte, or that is longer than the interpreter takes, is not run at all. A token
// that is no command ends the call after its run.

#include "script.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

namespace ocom {

// The serial ports of a call.
class Ports {
  public:
    virtual ~Ports() = default;
    // Opens COMn for runs: the line until close(); null when it cannot be opened.
    virtual script::Line* open(int com) = 0;
    virtual void close() = 0;
    // Whether COMn can be opened (opened and closed at once).
    virtual bool usable(int com) = 0;
    // The pause between two runs on one port.
    virtual void pause(int ms) = 0;
};

// The machine's ports COM1..COM16 as SerialPorts.ini maps them.
class SerialPorts : public Ports {
  public:
    // `keepWindowsAlive`: the program's windows are served during waits and pauses.
    explicit SerialPorts(bool keepWindowsAlive) : alive_(keepWindowsAlive) {}
    ~SerialPorts() override { close(); }
    script::Line* open(int com) override;
    void close() override;
    bool usable(int com) override;
    void pause(int ms) override;

  private:
    QSerialPort port_;
    bool alive_;
    std::unique_ptr<script::SerialLine> line_;
};

struct Call {
    int com = 1;         // the chosen port; outside 1..16 the first usable port is taken
    QString script;      // the command script
    QByteArray transfer; // 2098 bytes: the variable bytes from index 1, radio address A at A + 50
    std::function<void(const QString&)> log; // one line per frame; empty: none
    std::function<void(int com)> onPort;     // a run on COMn begins
};

struct CallOutcome {
    bool ok = false;       // a run reached EN: `transfer` holds what the script left there
    bool refused = false;  // not run: half a byte at the end, or too long
    bool noPort = false;   // no port to run on
    bool answered = false; // an awaited answer came in the last run
    bool writes = false;   // the script writes blocks (it stayed on the chosen port)
    int usedCom = 0;       // the port of the completed run
    QByteArray transfer;
};

CallOutcome runCall(const Call& call, Ports& ports);

} // namespace ocom
