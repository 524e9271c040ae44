/*
 * Connects the main window's factory-test menu commands to the test frequency editor and the
 * test-mode entry. mnuTestFre_Click fills a TestFreSetup from the session's test slots and runs
 * the editor window over the program's test channel table, saving through WriteTestTable.
 * mnuTestMode_Click copies the document's flags into TestModeFlags and runs the window-free entry
 * logic through a Host adapter. It then stores a granted access back into the document.
 */
#include "testentry.h"

#include "mainwindow.h"
#include "platform.h"
#include "testcode.h"
#include "testfre.h"
#include "testmode.h"

namespace progmain {

namespace {

// These are language-table entries for the two precondition warnings, passed in TestModeTexts
// order: not contacted first, then no test frequencies.
constexpr int kReadFirst = 134, kWriteTestFreFirst = 135;

// Forwards each TestModeHost call to the main window or its program. It holds a reference, so it
// must not outlive the window.
class Host : public TestModeHost {
  public:
    explicit Host(MainWindow& w) : w_(w) {}
    void warn(const QString& text) override { w_.warn(text); }
    void askAccessCode(bool& granted) override {
        Program& p = w_.program();
        const Session& s = p.session();
        // A codes file that cannot be trusted is told: its codes are not accepted.
        QString problem;
        // The codes are reloaded at each prompt. When they cannot be used, the problem is shown
        // but the window still opens, and then only the model's code can match.
        access::Codes codes = access::siteCodes(&problem);
        if (!problem.isEmpty())
            w_.warn(problem);
        frmTestCode dlg(
            {p.text(lang::PasswordCaption), p.text(lang::PasswordPrompt), p.text(lang::PasswordOk),
             p.text(lang::PasswordError)},
            s.font(), s.params().slot(config::slot::TestAccess), std::move(codes), granted,
            [this](const QString& t) { w_.warn(t); }, &w_);
        dlg.exec();
    }
    void savePara() override { w_.program().SavePara(); }
    void setMainEnabled(bool enabled) override { w_.setMainEnabled(enabled); }
    bool installed(const QString& path) override { return w_.program().programInstalled(path); }
    int launch(const QString& path) override { return platform::LaunchWaitExe(path); }
    void bringToFront() override { w_.bringToFront(); }

  private:
    MainWindow& w_;
};

} // namespace

void mnuTestFre_Click(MainWindow& w) {
    Program& p = w.program();
    const Session& s = p.session();
    if (!s.testModeShown())
        return;
    p.SavePara();
    TestFreSetup setup;
    setup.channels = s.testChNum();
    setup.items = s.testItemNum();
    setup.freLow = s.freLow();
    setup.freHigh = s.freHigh();
    setup.freMin = s.freMin();
    setup.freMax = s.freMax();
    setup.overColor = configColor(s.overColor());
    setup.defColor = configColor(s.defColor());
    setup.format = s.testSlot(config::testslot::FreGridFormat);
    setup.rowHeight = int(ini::toLong(s.testSlot(config::testslot::RowHeight)));
    // Reads items + 1 widths: column 0 for the channel number, then one per item column. With
    // items = 3 these are slots ColumnWidth+0 to ColumnWidth+3.
    for (int c = 0; c <= setup.items; ++c)
        setup.columnWidths << int(ini::toLong(s.testSlot(config::testslot::ColumnWidth + c)));
    setup.caption = s.testSlot(config::testslot::FreEditorCaption);
    setup.okText = s.testSlot(config::testslot::FreEditorOk);
    ChannelTable& table = p.channels().testTable();
    TestFreEditor editor(table, setup);
    frmTestFre dlg(
        editor,
        [&] { return WriteTestTable(table, s.testChNum(), s.testItemNum(), platform::testPath()); },
        [&w](const QString& t) { w.warn(t); },
        [&p] {
            // Runs for every accepted edit, so the document counts as changed even if the value
            // typed equals the old one.
            p.document().setModified(true);
            // The radio keeps the test frequencies of the last write: an edited table is not
            // in the radio until it is written (the test mode asks for that write first).
            p.document().setTestFreInRadio(false);
        },
        &w);
    dlg.setFont(QFont(s.font()));
    dlg.exec();
}

void mnuTestMode_Click(MainWindow& w) {
    Program& p = w.program();
    const Session& s = p.session();
    if (!s.testModeShown())
        return;
    Document& d = p.document();
    // Only accessGranted is written back below. The entry logic may set it through the access
    // window, while the other two flags are only read.
    TestModeFlags flags{d.radioContacted(), d.testFreInRadio(), d.testAccess()};
    Host host(w);
    mnuTestMode_Click(flags, s.params().slot(config::slot::TestAccess),
                      s.dataFileOfSlot(config::slot::TestProgram),
                      {p.text(kReadFirst), p.text(kWriteTestFreFirst)}, host);
    if (flags.accessGranted)
        d.setTestAccess(true);
}

} // namespace progmain
