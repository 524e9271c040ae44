/*
 * Runs the test-mode entry against a TestModeHost. It checks the two precondition flags in order,
 * each with its own warning, and asks for the access code unless it is already granted or
 * modelCode equals kBypassCode. It then launches the program with the main window disabled while
 * it runs.
 */
#include "testmode.h"

#include "testcode.h"

namespace progmain {

void runFactoryProgram(const QString& program, TestModeHost& host) {
    if (!host.installed(program))
        return; // the user has been told
    host.savePara();
    host.setMainEnabled(false);
    host.launch(program);
    // Enabled again whatever the launch did.
    host.setMainEnabled(true);
    host.bringToFront();
}

bool mnuTestMode_Click(TestModeFlags& flags, const QString& modelCode, const QString& program,
                       const TestModeTexts& texts, TestModeHost& host) {
    if (!flags.radioContacted) {
        host.warn(texts.notContacted);
        return false;
    }
    if (!flags.testFreInRadio) {
        host.warn(texts.noTestFre);
        return false;
    }
    // A granted code stays in flags, so later entries skip the prompt.
    if (!flags.accessGranted && modelCode != QLatin1String(access::kBypassCode)) {
        host.askAccessCode(flags.accessGranted);
        if (!flags.accessGranted)
            return false;
    }
    runFactoryProgram(program, host);
    return true;
}

} // namespace progmain
