#include "enginelink.h"

#include "script.h"

namespace align {

EngineLink::EngineLink(QSerialPort& port, std::function<void(const QString&)> log)
    : port_(port), log_(std::move(log)) {}

RunEnd EngineLink::run(const QString& text, VarBytes& vars, QByteArray& image, int polls) {
    script::SerialLine line(port_, alive_);
    script::Policy p;
    p.variables = std::span<std::uint8_t>(vars.data() + 1, vars.size() - 1);
    p.memory = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(image.data()),
                                       size_t(image.size()));
    p.skipEmptyParts = false;
    p.polls = polls;
    p.log = log_;
    script::Engine engine(line, p);
    const script::Outcome o = engine.run(text);
    if (!o.failed)
        // A script that is missing ("0") or empty ends at once without traffic; one too
        // long to run sends nothing either, but is a fault of the configuration.
        return o.end == script::End::TooLong ? RunEnd::ScriptFault : RunEnd::Ok;
    const bool noAnswer = o.failure.problem == script::Problem::NoAnswer;
    switch (o.failure.command) {
    case script::Kind::Tx:
        if (o.failure.problem == script::Problem::BadScript)
            return RunEnd::ScriptFault;
        return noAnswer ? RunEnd::NoAnswer : RunEnd::WrongAnswer;
    case script::Kind::Rf:
        return noAnswer ? RunEnd::ReadNoAnswer : RunEnd::ReadWrong;
    case script::Kind::Wf:
        return noAnswer ? RunEnd::WriteNoAnswer : RunEnd::WriteWrong;
    }
    return RunEnd::ScriptFault;
}

} // namespace align
