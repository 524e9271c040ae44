#pragma once
// The shared script engine as the test tool's ModeLink: its variable bytes V1..V30 are
// where "VA" lives, its 3001-byte image buffer is where RF and WF read and write, a TX
// segment needs an expected answer, and failures only come back as the run's end (the
// tool decides what each one does).

#include "alignment.h"

#include <functional>

class QSerialPort;

namespace align {

class EngineLink : public ModeLink {
  public:
    EngineLink(QSerialPort& port, std::function<void(const QString&)> log);
    RunEnd run(const QString& script, VarBytes& vars, QByteArray& image, int polls) override;
    void setKeepWindowsAlive(bool on) override { alive_ = on; }

  private:
    bool alive_ = true;
    QSerialPort& port_;
    std::function<void(const QString&)> log_;
};

} // namespace align
