#pragma once
// Serial port probes of the main program: a port is usable when it can be opened and
// closed again. The main program never transfers data itself. The probes are the shared
// ones of common/ui/portselect.h, under the names the main program uses.

#include "portselect.h"

namespace progmain {

struct PortProbe : ports::PortProbe {
    // Opens and closes COMn (`VerdictCom`).
    bool verdictCom(int n) { return VerdictCom(n); }
    // Probes COM1..COM16 (`EnableCOM`).
    void enableCom() { EnableCOM(); }
    // Lowest usable port after probing all, or 0 when none (`AutoSetPort` without the write).
    int autoChoose() { return firstUsable(); }
};

} // namespace progmain
