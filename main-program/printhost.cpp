// The printout's view of the main window: the one place that knows where the main
// program keeps what a printout shows.
#include "config.h"
#include "ini.h"
#include "mainwindow.h"
#include "printing.h"
#include "statusnote.h"

namespace progmain {

// Builds the callbacks Printing reads. Each lambda holds w or its program by reference, so the
// Host must not outlive w, and it reads the session when called, not when built.
Printing::Host printHost(MainWindow& w) {
    Program& p = w.program();
    Printing::Host h;
    h.owner = &w;
    h.setStatus = [&w](const QString& t) { w.statusNote().show(t); };
    h.tmrNoteStatus = &w.statusNote().tmrNoteStatus;
    h.text = [&p](int n) { return p.text(n); };
    h.caption = [&w] { return w.program().session().captionText(); };
    h.font = [&p] { return p.session().font(); };
    h.maker = [&p] { return p.session().makerLine(); };
    h.modelEntry = [&p](int field) {
        const Session& s = p.session();
        return s.modelList().entry(s.modelType(), s.modelRange(), field);
    };
    h.grid = [&p]() -> const ChannelGridModel& { return p.channels().grid(); };
    h.fileName = [&p] { return p.document().currentFile(); };
    // testSheet stays empty unless the test mode is shown, and Printing then offers no
    // test-frequency sheet.
    if (p.session().testModeShown())
        h.testSheet = [&p] {
            const Session& s = p.session();
            QList<int> widths;
            // The three column widths come from consecutive test slots starting at ColumnWidth.
            for (int c = 0; c <= 2; ++c)
                widths << int(ini::toLong(s.testSlot(config::testslot::ColumnWidth + c)));
            QList<std::pair<qint32, qint32>> channels;
            const ChannelTable& t = p.channels().testTable();
            // Channels run from 1 to testChNum, each taking columns 1 and 2 of the test table.
            for (int ch = 1; ch <= s.testChNum(); ++ch)
                channels.append({t.at(ch, 1), t.at(ch, 2)});
            return testSheet(s.testSlot(config::testslot::FreGridFormat), widths,
                             int(ini::toLong(s.testSlot(config::testslot::RowHeight))), channels,
                             s.font());
        };
    h.runOptionsEditor = [&p] { p.runEditor(config::slot::OptionsProgram); };
    h.optionsEditor = [&p] { return p.session().params().slot(config::slot::OptionsProgram); };
    return h;
}

} // namespace progmain
