#pragma once
// The user's data folder and main program folder, filled from the delivered data on the
// first start: what scripts/install.sh does for a build, done by the tool itself for an
// installed package (whose files lie read-only under the prefix).

#include "result.h"

#include <QString>

namespace cli::setup {

struct Layout {
    QString deliveredData; // the delivered INI files, help and Image/
    QString programs;      // PROGMAIN, the *_6347 programs and radio-sim
};

// Installed: <prefix>/share/radio6347/data and <prefix>/libexec/radio6347 beside the
// tool's <prefix>/bin. From the build folder: the source tree's data/ and the tool's own
// folder. Empty members when nothing is found.
Layout locate();

// <windows directory>/programs/6347: the main program's own folder (working folders,
// Image/), which must be the user's because the main program writes there.
QString mainProgramFolder();

// Copies every delivered data file into the data folder and Image/ into the main program
// folder, each only where absent, so a user's settings and tables survive an upgrade.
radio::Result seedData(const Layout& layout);

// Copies the programs where the main program starts them: the *_6347 programs into the
// data folder, PROGMAIN and radio-sim into the main program folder. A copy is replaced
// when it differs from the installed program (after an upgrade).
radio::Result placePrograms(const Layout& layout);

} // namespace cli::setup
