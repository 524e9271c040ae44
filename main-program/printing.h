#pragma once
// The Print command (mnuPrintFile_Click, PrintData): the choice window, then the cover,
// the settings page made by the options editor in its print mode and the channel table
// gathered into one document, shown in a print preview from which the user prints through
// the system's print dialog or exports one PDF file. Status texts and errors go to the
// main window through Host.

#include "frmprint.h"
#include "printout.h"

#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace progmain {

class ChannelGridModel;
class MainWindow;

class Printing {
  public:
    // What the printout needs from the main program; printHost() fills it from the main
    // window, tests may fill it themselves.
    struct Host {
        QWidget* owner = nullptr;                      // the main window
        std::function<void(const QString&)> setStatus; // status panel 1
        QTimer* tmrNoteStatus = nullptr;               // puts "Ready" back
        std::function<QString(int)> text;              // the language table
        std::function<QString()> caption, font, maker; // window caption, interface font
        std::function<QString(int field)> modelEntry;  // model list entry t·100 + r·10 + field
        std::function<const ChannelGridModel&()> grid;
        std::function<QString()> fileName; // the data file shown (empty: none yet)
        // The test channel table for printing; absent for models without test functions.
        std::function<ChannelSheet()> testSheet;
        std::function<void()> runOptionsEditor; // as the options menu entry runs it
        std::function<QString()> optionsEditor; // its file name, for messages
    };
    explicit Printing(Host host);

    void mnuPrintFile_Click() { PrintData(); }
    // The whole printout; false when nothing was produced (not confirmed, nothing chosen,
    // or an error, which the user has been told about).
    bool PrintData();

    // What happens to the gathered document: the preview by default. Returns the outcome
    // of what the user did (printing or nothing).
    std::function<radio::Result(PrintContent&)> present;
    // The file dialog of "Export PDF…" (tests answer it).
    std::function<QString(QWidget* parent)> choosePdfFile;

    // The selection remembered for the program's run.
    PrintSelection selection;
    // The document of the last PrintData (tests and the benchmark read it).
    const PrintContent& lastContent() const { return content_; }

    // The preview with its "Export PDF…" entry; printing goes through the system's dialog.
    radio::Result preview(PrintContent& c);
    // "Export PDF…": the pages into one file, with the error path on failure.
    bool exportPdfFile(const QString& path, const PrintContent& c, const QPageLayout& layout);

  private:
    radio::Result gatherSettingsPage(PrintContent& c);
    void fillCover(PrintContent& c) const;
    void failed(const radio::Result& r);

    Host host_;
    PrintContent content_;
};

// The host of the main window's printout.
Printing::Host printHost(MainWindow& w);

} // namespace progmain
