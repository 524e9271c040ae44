#include "commandcore.h"

#include "image.h"
#include "platform.h"
#include "serialline.h"

#include <array>
#include <span>

namespace ocom {

namespace {

constexpr int kPortCount = 16;
constexpr int kFirstRuns = 4;     // runs on the chosen port
constexpr int kRetryPauseMs = 20; // between runs on one port

class Runner {
  public:
    Runner(const Call& call, Ports& ports) : call_(call), ports_(ports) {
        out_.transfer = call.transfer;
        if (out_.transfer.size() < image::kLinkSize)
            out_.transfer.append(image::kLinkSize - out_.transfer.size(), '\0');
    }

    CallOutcome run() {
        program_ = script::compile(call_.script);
        for (const script::Command& c : program_.commands)
            out_.writes = out_.writes || c.kind == script::Kind::Wf;
        // A text that ends in half a byte is not what its author wrote (the interpreter
        // would send the half byte as a whole one); a text too long runs not at all.
        const std::vector<QString> tokens = script::tokens(call_.script);
        out_.refused =
            (!tokens.empty() && tokens.back().size() == 1) || program_.end == script::End::TooLong;
        if (out_.refused)
            return out_;
        int com = call_.com;
        bool first = true;
        if (com >= 1 && com <= kPortCount) {
            tried_[size_t(com)] = true;
        } else {
            first = false;
            com = nextPort();
        }
        while (com > 0) {
            if (call_.onPort)
                call_.onPort(com);
            bool answered = false;
            if (script::Line* line = ports_.open(com)) {
                const int runs = first ? kFirstRuns : 1;
                for (int i = 0; i < runs && !stop_; ++i) {
                    // The radio drops a broken frame after 20 ms of quiet; a retry that
                    // came sooner would be taken as its continuation.
                    if (i > 0)
                        ports_.pause(kRetryPauseMs);
                    if (runOnce(*line)) {
                        out_.usedCom = com;
                        break;
                    }
                }
                answered = out_.answered;
            }
            ports_.close();
            first = false;
            // A radio that answered, even wrongly, is on this port: no other is tried.
            if (stop_ || answered)
                break;
            com = nextPort();
        }
        out_.noPort = !out_.ok && out_.usedCom == 0 && !anyOpened_;
        return out_;
    }

  private:
    // The next untried port that opens, for a script that only reads; 0 when none.
    int nextPort() {
        if (out_.writes)
            return 0;
        for (int n = 1; n <= kPortCount; ++n) {
            if (tried_[size_t(n)])
                continue;
            tried_[size_t(n)] = true;
            if (ports_.usable(n))
                return n;
        }
        return 0;
    }

    // One run. True when it reached EN.
    bool runOnce(script::Line& line) {
        anyOpened_ = true;
        auto* bytes = reinterpret_cast<std::uint8_t*>(out_.transfer.data());
        const std::span<std::uint8_t> all(bytes, size_t(out_.transfer.size()));
        script::Policy p;
        p.variables = all.subspan(1);
        p.memory = all;
        p.skipEmptyParts = true;
        p.polls = script::kLinkPolls;
        p.log = call_.log;
        script::Engine engine(line, p);
        const script::Outcome o = engine.run(program_);
        out_.answered = !engine.noAnswer();
        if (o.completed()) {
            out_.ok = true;
            stop_ = true;
            return true;
        }
        // A token that is no command ends the call; a failed exchange may be tried again.
        if (!o.failed)
            stop_ = true;
        return false;
    }

    const Call& call_;
    Ports& ports_;
    script::Program program_;
    CallOutcome out_;
    std::array<bool, kPortCount + 1> tried_{};
    bool stop_ = false;
    bool anyOpened_ = false;
};

} // namespace

script::Line* SerialPorts::open(int com) {
    close();
    if (!serial::openCom(port_, com))
        return nullptr;
    line_ = std::make_unique<script::SerialLine>(port_, alive_);
    return line_.get();
}

void SerialPorts::close() {
    line_.reset();
    if (port_.isOpen())
        port_.close();
}

bool SerialPorts::usable(int com) {
    const QString device = platform::serialPortDevice(com);
    if (device.isEmpty())
        return false;
    QSerialPort probe;
    probe.setPortName(device);
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

void SerialPorts::pause(int ms) {
    if (alive_)
        platform::DelayNms(ms);
    else
        platform::DelayNmsSleep(ms);
}

CallOutcome runCall(const Call& call, Ports& ports) {
    return Runner(call, ports).run();
}

} // namespace ocom
