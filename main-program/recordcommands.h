#pragma once
// File → Compare… and File → Job Log…: the main window's two entries for comparing
// channel sets and for the record of radio jobs.

namespace progmain {

class MainWindow;

// The Compare window over the main window, modal.
void openCompare(MainWindow& w);
// The job log window over the main window, modal.
void openJobLog(MainWindow& w);
// The two entries' texts in the interface language.
void recordTexts(MainWindow& w);

} // namespace progmain
