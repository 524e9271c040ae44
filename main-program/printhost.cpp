// The printout's view of the main window: the one place that knows where the main
// program keeps what a printout shows.
#include "mainwindow.h"
#include "printing.h"
#include "statusnote.h"

namespace progmain {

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
    h.runOptionsEditor = [&p] { p.runEditor(config::slot::OptionsProgram); };
    h.optionsEditor = [&p] { return p.session().params().slot(config::slot::OptionsProgram); };
    return h;
}

} // namespace progmain
