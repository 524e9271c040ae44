// The Compare window and the job log window in the running main program with the
// delivered data: the current table against a data file, differences taken into the
// table as one undo step, and the log newest first with its filters and export.

#include "installed.h"

#include "frmcompare.h"
#include "frmjoblog.h"
#include "grideditor.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace installed;
using namespace progmain;

namespace {

// A data file of the delivered VHF range: channel 1 on 145.52500 MHz with a transmit
// frequency, channel 2 on 146.00000 MHz.
QByteArray dataFile() {
    image::Image img = image::blankImage();
    image::encodeFreq(&img[image::channelBlock(1)], 14552500);
    image::encodeFreq(&img[image::channelBlock(1) + 4], 14552500);
    image::encodeFreq(&img[image::channelBlock(2)], 14600000);
    img[image::channelBlock(1) + image::field::ChannelOption] = 0xFE; // wide
    img[image::channelBlock(2) + image::field::ChannelOption] = 0xFE;
    img[image::kRangeCode] = 0xF1;
    return QByteArray(reinterpret_cast<const char*>(img.data()), image::kSize);
}

std::vector<std::string> lines(const FrmCompare& dlg) {
    std::vector<std::string> out;
    for (int r = 0; r < dlg.list()->topLevelItemCount(); ++r)
        out.push_back(dlg.list()->topLevelItem(r)->toolTip(0).toStdString());
    return out;
}

} // namespace

TEST(CompareWindow, TakesCheckedDifferencesIntoTheTableAsOneUndoStep) {
    System s;
    MainWindow& w = s.start();
    Program& p = w.program();
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    const QString file = s.windir + "/other.dat";
    testsupport::putFile(file, dataFile());

    FrmCompare dlg(p.editContext(), {}, &w);
    ASSERT_TRUE(dlg.setSide(0, FrmCompare::Source::Current));
    ASSERT_TRUE(dlg.setSide(1, FrmCompare::Source::DataFile, file));
    dlg.compareNow();
    const std::vector<std::string> got = lines(dlg);
    auto has = [&](const std::string& l) {
        return std::find(got.begin(), got.end(), l) != got.end();
    };
    EXPECT_TRUE(has("Channel 1: Rx 145.50000 → 145.52500 MHz")) << ::testing::PrintToString(got);
    EXPECT_TRUE(has("Channel 1: Tx none → 145.52500 MHz")) << ::testing::PrintToString(got);
    EXPECT_TRUE(has("Channel 2: empty → Rx 146.00000 MHz, Tx none, Decode None, W/N Wide"))
        << ::testing::PrintToString(got);
    EXPECT_TRUE(dlg.summaryLabel()->text().contains("2 channels"))
        << dlg.summaryLabel()->text().toStdString();

    // Check every takeable row, take B's side.
    for (int r = 0; r < dlg.list()->topLevelItemCount(); ++r)
        dlg.check(r, true);
    QUndoStack& stack = p.history().stack();
    const int before = stack.count();
    EXPECT_GT(dlg.take(false), 0);
    EXPECT_EQ(stack.count(), before + 1) << "one undo step";
    const ChannelTable& t = p.channels().table();
    EXPECT_EQ(t.at(1, 1), 14552500);
    EXPECT_EQ(t.at(1, 2), 14552500);
    EXPECT_EQ(t.at(1, 4), 0) << "a transmit side taken in brings its encode tone";
    EXPECT_EQ(t.at(2, 1), 14600000);
    EXPECT_TRUE(p.document().modified());
    // What is left differs only where nothing can be taken (model, memory).
    for (const compare::Difference& d : dlg.comparison().differences)
        EXPECT_NE(d.place, compare::Place::Channel)
            << compare::describe(d, {}).line().toStdString();

    stack.undo();
    EXPECT_EQ(t.at(1, 1), 14550000);
    EXPECT_EQ(t.at(1, 2), Channel::kEmpty);
    EXPECT_EQ(t.at(2, 1), Channel::kEmpty);
}

TEST(CompareWindow, ALockedInterfaceTakesNothingAndAShortFileIsTold) {
    System s(System::Settings{{"ChannelLock", "ShowLock"}});
    MainWindow& w = s.start();
    Program& p = w.program();
    const QString file = s.windir + "/other.dat";
    testsupport::putFile(file, dataFile());
    FrmCompare dlg(p.editContext(), {}, &w);
    ASSERT_TRUE(dlg.setSide(0, FrmCompare::Source::Current));
    ASSERT_TRUE(dlg.setSide(1, FrmCompare::Source::DataFile, file));
    dlg.compareNow();
    for (int r = 0; r < dlg.list()->topLevelItemCount(); ++r)
        dlg.check(r, true);
    EXPECT_EQ(dlg.take(false), 0);
    EXPECT_EQ(p.channels().table().at(2, 1), Channel::kEmpty);

    testsupport::putFile(file, dataFile().left(100));
    EXPECT_FALSE(dlg.setSide(1, FrmCompare::Source::DataFile, file));
    EXPECT_TRUE(dlg.summaryLabel()->text().contains("100 bytes"))
        << dlg.summaryLabel()->text().toStdString();
}

// Keyboard: the arrow keys step through a closed source list without a file dialog at each
// file source passed; Compare then asks for the file of the side that has none. The mouse
// (or Enter in the open list) choosing a file source asks at once.
TEST(CompareWindow, ArrowKeysStepThroughTheSourcesAndCompareAsksForTheFile) {
    System s;
    MainWindow& w = s.start();
    const QString file = s.windir + "/other.dat";
    testsupport::putFile(file, dataFile());
    FrmCompare dlg(w.program().editContext(), {}, &w);
    int asked = 0;
    dlg.chooseFile = [&](FrmCompare::Source, const QString&) {
        ++asked;
        return file;
    };
    dlg.show();
    auto* sideB = dlg.findChild<QComboBox*>("cboSideB");
    ASSERT_NE(sideB, nullptr);
    sideB->setFocus();
    sideB->setCurrentIndex(int(FrmCompare::Source::Current));
    QTest::keyClick(sideB, Qt::Key_Down); // data file
    QTest::keyClick(sideB, Qt::Key_Down); // backup
    QTest::keyClick(sideB, Qt::Key_Up);   // data file again
    QApplication::processEvents();
    EXPECT_EQ(sideB->currentIndex(), int(FrmCompare::Source::DataFile));
    EXPECT_EQ(asked, 0) << "no file dialog while stepping";
    dlg.findChild<QPushButton*>("cmdCompare")->click();
    EXPECT_EQ(asked, 1) << "Compare asks for the file";
    EXPECT_TRUE(dlg.summaryLabel()->text().contains("2 channels"))
        << dlg.summaryLabel()->text().toStdString();

    // Chosen the way a mouse chooses (the activated list entry), the file is asked at once.
    sideB->setCurrentIndex(int(FrmCompare::Source::Backup));
    emit sideB->activated(int(FrmCompare::Source::Backup));
    EXPECT_EQ(asked, 2);
}

TEST(JobLogWindow, NewestFirstFilteredAndExported) {
    QTemporaryDir dir;
    const QString file = dir.filePath("JobLog_6347.csv");
    const struct {
        int day;
        const char* result;
    } jobs[] = {{1, "ok"}, {2, "failed"}, {3, "ok"}, {4, "cancelled"}, {5, "failed"}};
    for (const auto& j : jobs) {
        joblog::Entry e;
        e.time = QDateTime(QDate(2026, 12, j.day), QTime(12, 0), Qt::LocalTime);
        e.program = "PROGMAIN";
        e.kind = "write";
        e.result = j.result;
        e.detail = QString::number(j.day);
        ASSERT_TRUE(joblog::append(e, file));
    }
    FrmJobLog dlg(radio::Language::English, file);
    ASSERT_EQ(dlg.shown().size(), 5u);
    EXPECT_EQ(dlg.shown().front().detail, "5");
    EXPECT_EQ(dlg.list()->topLevelItem(0)->text(9), "5");

    dlg.setFilter("failed", QDate(), QDate());
    ASSERT_EQ(dlg.shown().size(), 2u);
    EXPECT_EQ(dlg.shown()[0].detail, "5");
    EXPECT_EQ(dlg.shown()[1].detail, "2");

    dlg.setFilter("", QDate(2026, 12, 2), QDate(2026, 12, 4));
    ASSERT_EQ(dlg.shown().size(), 3u);
    const QString out = dir.filePath("export.csv");
    ASSERT_TRUE(dlg.exportTo(out));
    std::vector<joblog::Entry> kept = joblog::readAll(out);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].detail, "2") << "the export is in the log's order, oldest first";
    EXPECT_EQ(kept[2].detail, "4");
}
