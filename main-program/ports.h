#pragma once
// Serial port probes of the main program: a port is usable when it can be opened and
// closed again. The main program never transfers data itself.

#include <array>

namespace progmain {

struct PortProbe {
    // 1 = the last probe opened and closed port n (index 1..16), -1 = it failed.
    std::array<int, 17> usable{};

    // Opens and closes COMn (`VerdictCom`).
    bool verdictCom(int n);
    // Probes COM1..COM16 (`EnableCOM`).
    void enableCom();
    // Lowest usable port after probing all, or 0 when none (`AutoSetPort` without the write).
    int autoChoose();
};

}  // namespace progmain
