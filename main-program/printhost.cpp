// The printout's view of the main window: the one place that knows where the main
// program keeps what a printout shows.
#include "mainface.h"
#include "mainwindow.h"
#include "printing.h"

#include <QLabel>

namespace progmain {

Printing::Host printHost(MainWindow& w) {
    Program& p = w.program();
    Printing::Host h;
    h.owner = &w;
    h.setStatus = [&w](const QString& t) { w.statusPanel(1)->setText(t); };
    h.tmrNoteStatus = &w.face()->tmrNoteStatus;
    h.text = [&p](int n) { return p.text(n); };
    h.caption = [&w] { return w.windowTitle(); };
    h.font = [&p] { return p.currentFont; };
    h.maker = [&p] { return p.makerLine; };
    h.modelEntry = [&p](int field) { return p.modelList.entry(p.modelType, p.modelRange, field); };
    h.grid = [&p]() -> const ChannelGridModel& { return p.grid; };
    h.runOptionsEditor = [&p] { p.runEditor(config::slot::OptionsProgram); };
    h.optionsEditor = [&p] { return p.params.slot(config::slot::OptionsProgram); };
    return h;
}

} // namespace progmain
