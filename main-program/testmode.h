#pragma once
// The entry into the factory test mode and the start of the two factory programs: the
// three run-time flags, the preconditions of the test mode with their warnings, the
// access code, and the launch with the main window disabled and raised afterwards.

#include <QList>
#include <QString>

namespace progmain {

// The three flags of the test mode; all false at program start.
struct TestModeFlags {
    bool radioContacted = false; // a read or write with the radio completed
    bool testFreInRadio = false; // the radio holds at least one used test channel
    bool accessGranted = false;  // an accepted code was typed; kept until the program ends
};

// What the entry needs from the main program.
class TestModeHost {
  public:
    virtual ~TestModeHost() = default;
    virtual void warn(const QString& text) = 0;
    // Shows frmTestCode modally; it sets `granted` on an accepted code.
    virtual void askAccessCode(bool& granted) = 0;
    virtual void savePara() = 0;
    virtual void setMainEnabled(bool enabled) = 0;
    // Whether the program is there; when not, the user has been told where it should be.
    virtual bool installed(const QString&) { return true; }
    // Starts the program and returns when it has ended (LaunchWaitExe).
    virtual int launch(const QString& path) = 0;
    virtual void bringToFront() = 0;
};

struct TestModeTexts {
    QString notContacted; // "Please read data from radio first!"
    QString noTestFre;    // "Please write test frequency to radio first!"
};

// mnuTestMode_Click: the preconditions, the access code unless granted or bypassed by
// the model's code, then TEST_6347 (`program`). Returns true when the tool was started.
bool mnuTestMode_Click(TestModeFlags& flags, const QString& modelCode, const QString& program,
                       const TestModeTexts& texts, TestModeHost& host);

// mnuBatchTestVal_Click and the like: no precondition; a missing program is told;
// otherwise save, disable, run, enable, raise.
void runFactoryProgram(const QString& program, TestModeHost& host);

} // namespace progmain
