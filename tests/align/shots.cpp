// Development aid (not a test): pictures of the test frequency editor, the access window
// and the test tool (during an adjustment, against the simulated radio) in both languages,
// in a fresh temporary WINDIR with the delivered data.
//   align_shots <output folder>        (run under xvfb-run for a real X display)

#include "shots.h"
#include "channeltable.h"
#include "config.h"
#include "datafolder.h"
#include "fixture.h"
#include "ini.h"
#include "langtable.h"
#include "platform.h"
#include "simradio.h"
#include "simulator.h"
#include "testcode.h"
#include "testfre.h"
#include "testwindow.h"

#include <QApplication>
#include <QPixmap>
#include <QSlider>
#include <QTimer>

namespace {

// drawAll uses only indexes 1 and 2, the language numbers of Chinese and English.
constexpr long kBlocks[] = {0, 10000000, 20000000}; // by language: F1, Chinese / English

// A missing slot gives the text 0, so a missing width, height or frequency reads as zero.
QString testSlot(long block, int n) {
    return ini::read(platform::testPath(), "Model", QString::number(block + n), "0", 50);
}

// The table takes the 16 channels from the file, column 1 receive and column 2 transmit, then
// channel 3's transmit and channel 5's pair are overridden for the picture.
void editor(const QString& out, int language) {
    const long b = kBlocks[language];
    progmain::ChannelTable table;
    for (int t = 1; t <= 16; ++t) {
        table.set(t, 1, qint32(ini::toLong(testSlot(b, config::testslot::rxFreq(t)))));
        table.set(t, 2, qint32(ini::toLong(testSlot(b, config::testslot::txFreq(t)))));
    }
    table.set(3, 2, 14000000);
    table.set(5, 1, 40000000); // outside the range: drawn in the over colour
    table.set(5, 2, 40000000);
    progmain::TestFreSetup s;
    s.channels = 16;
    s.items = 2;
    s.freLow = 13600000;
    s.freHigh = 17400000;
    s.format = testSlot(b, config::testslot::FreGridFormat);
    s.rowHeight = int(ini::toLong(testSlot(b, config::testslot::RowHeight)));
    for (int c = 0; c <= 2; ++c)
        s.columnWidths << int(ini::toLong(testSlot(b, config::testslot::ColumnWidth + c)));
    s.caption = testSlot(b, config::testslot::FreEditorCaption);
    s.okText = testSlot(b, config::testslot::FreEditorOk);
    progmain::TestFreEditor ed(table, s);
    progmain::frmTestFre w(
        ed, [] { return radio::Result(); }, [](const QString&) {}, [] {});
    w.show();
    QApplication::processEvents();
    // processEvents lets the window lay itself out before the grab; language 1 saves as zh, any
    // other as en.
    w.grab().save(out + QStringLiteral("/testfre-%1.png").arg(language == 1 ? "zh" : "en"));
}

void accessWindow(const QString& out, int language) {
    bool granted = false;
    const QFont f(language == 1 ? QStringLiteral("Noto Sans CJK SC")
                                : QStringLiteral("Times New Roman"));
    using namespace progmain;
    frmTestCode w({langText(config::normalizeLanguage(language), lang::PasswordCaption),
                   langText(config::normalizeLanguage(language), lang::PasswordPrompt),
                   langText(config::normalizeLanguage(language), lang::PasswordOk),
                   langText(config::normalizeLanguage(language), lang::PasswordError)},
                  f.family(), QString(), {}, granted, {});
    w.show();
    QApplication::processEvents();
    w.grab().save(out + QStringLiteral("/testcode-%1.png").arg(language == 1 ? "zh" : "en"));
}

void testTool(const QString& out, int language) {
    // Language and block are written to the settings before load, so the window reads the block of
    // that language.
    ini::write(platform::confPath(), "Setting", "Language", QString::number(language));
    ini::write(platform::confPath(), "Setting", "FreParaFir", QString::number(kBlocks[language]));
    // If the simulated radio cannot be published or the window cannot load, this language gets no
    // picture of the tool.
    radiosim::Simulator sim(radiosim::Options{9600, 6347, {}});
    if (!testsupport::publishRadio(sim, 1))
        return;
    align::TestWindow w;
    if (!w.load())
        return;
    w.logic().autoStart();
    w.showWindow();
    // Item 2 is adjusted and the slider moved to 198 so the grab shows an adjustment in progress;
    // cmdOk_Click accepts it before the window closes.
    w.logic().gridClick(2);
    w.slidAdjust->setValue(198);
    QApplication::processEvents();
    w.grab().save(out + QStringLiteral("/test-tool-%1.png").arg(language == 1 ? "zh" : "en"));
    w.logic().cmdOk_Click();
    w.close();
}

int drawAll(const QString& out) {
    testsupport::DataFolder tmp;
    tmp.installData({"CONF_6347.ini", "TEST_6347.ini"});
    alignfix::fillTestTable(platform::testPath(), 16); // the test channels as the radio has them
    // English first, then Chinese; each pass draws the editor, the access window and the test
    // tool.
    for (int language : {2, 1}) {
        editor(out, language);
        accessWindow(out, language);
        testTool(out, language);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::drawShots(argc, argv, drawAll);
}
