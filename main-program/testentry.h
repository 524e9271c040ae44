#pragma once
// The main window's factory-test commands: the test frequency editor (mnuTestFre_Click)
// and the entry into the test mode (mnuTestMode_Click), wired to the program's session,
// document and test channel table.

namespace progmain {

class MainWindow;

void mnuTestFre_Click(MainWindow& w);
void mnuTestMode_Click(MainWindow& w);

} // namespace progmain
