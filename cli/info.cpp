// radio6347 info: the radio's version and last programming date.

#include "cli.h"

namespace cli {

const Command& infoCommand() {
    static const Command c{
        "info",
        "Read the radio's MCU version, MCU date and last programming date",
        "[--port COMn|DEVICE]",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)"}},
        0,
        0,
        nullptr};
    return c;
}

int runInfo(const Invocation& inv) {
    return fail(inv, radio::Result::failure(QStringLiteral("Not available yet.")));
}

} // namespace cli
