// Channel rows through the clipboard: both forms round trip, and spreadsheet text goes
// through the typing rules with snapped and refused values reported by line.

#include "rowclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace progmain;
using csvexchange::Note;
using csvexchange::Outcome;

namespace {

// 8 channels, 5 items, tones "None", 67.0, 88.5, D023N, D023I; item 5 Wide/Narrow.
csvexchange::Model model() {
    // Frequencies count in units of 10 Hz, so 14552500 is 145.52500 MHz. The first two limits
    // bound what a row may hold at all, so a 50 MHz row is refused, and the last two bound the
    // band, outside which a row is still taken with a note, as 440 MHz is below.
    csvexchange::Model m;
    m.channelCount = 8;
    m.itemCount = 5;
    m.codes = {"None", "67.0", "88.5", "D023N", "D023I"};
    m.limits = {10000000, 99900000, 13600000, 17400000};
    m.defaults = radio::Channel::empty();
    // Decode and W/N default to 0 rather than to the empty value, so a row that leaves those cells
    // blank ends with no tone and Wide. Transmit and encode stay empty, as the one-column case of
    // the typing rules expects.
    m.defaults[3] = 0;
    m.defaults[5] = 0;
    // Item 5 has two values, so an option index of 7 in the own form is refused as BadOption.
    m.valueCounts[5] = 2;
    m.bandwidthItem = 5;
    return m;
}

// The headings become the first line of the text form. Option names are matched regardless of
// case, since "narrow" is taken as Narrow.
RowTexts texts() {
    RowTexts t;
    t.headings = {"Ch", "Rx Freq (MHz)", "Tx Freq (MHz)", "Decode", "Encode", "W/N"};
    t.options[5] = {"Wide", "Narrow"};
    return t;
}

// Writes items 1 to 5 of one channel; the array index is the item number minus one.
void setRow(ChannelTable& t, int ch, std::array<qint32, 5> items) {
    for (int k = 1; k <= 5; ++k)
        t.set(ch, k, items[size_t(k - 1)]);
}

// Channel 2 is receive only with no encode tone, channel 3 stays empty and channel 4 sits on the
// 6.25 kHz raster, so the copied rows cover these forms.
ChannelTable sample() {
    ChannelTable t;
    setRow(t, 1, {14512500, 14572500, 1, 2, 0});
    setRow(t, 2, {14600000, Channel::kEmpty, 4, Channel::kEmpty, 1});
    setRow(t, 4, {17000625, 17000625, 0, 3, 1});
    return t;
}

std::array<qint32, 5> items(const radio::Channel& c) {
    return {c[1], c[2], c[3], c[4], c[5]};
}

} // namespace

TEST(RowClipboard, RowsRoundTripThroughTheClipboardInBothForms) {
    const ChannelTable t = sample();
    const QList<int> rows = {1, 2, 3, 4}; // channel 3 is empty: pasting it empties its target
    // copyRows puts both the own form and tab-separated text with a heading line on the clipboard,
    // and the test reads them back through the application clipboard.
    QApplication::clipboard()->setMimeData(copyRows(t, rows, model(), texts()));
    const QMimeData* got = QApplication::clipboard()->mimeData();
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->text().startsWith("Ch\tRx Freq (MHz)\tTx Freq (MHz)\tDecode\tEncode\tW/N\n"));
    // In the text of channel 2, 14600000 prints as 146, the empty transmit and encode cells stay
    // blank, decode index 4 shows as D023I and W/N 1 as Narrow.
    EXPECT_TRUE(got->text().contains("2\t146\t\tD023I\t\tNarrow\n"));

    // Both plans start at channel 5, so the four copied rows land on channels 5 to 8, the last
    // four of the model.
    const PastePlan own = planPaste(*got, 5, model(), texts());
    // The text form alone, as a spreadsheet gives it back.
    const PastePlan text = planPaste(QByteArray(), got->text(), 5, model(), texts());
    // The two plans must agree, so the text form may lose nothing that the own form keeps.
    for (const PastePlan* p : {&own, &text}) {
        ASSERT_EQ(p->channels.size(), 4u);
        EXPECT_EQ(p->taken, 4);
        for (int i = 0; i < 4; ++i) {
            const int src = rows[i];
            EXPECT_EQ(p->channels[size_t(i)].number, 5 + i);
            // Every item, those of the empty channel 3 included, must come back exactly as copied
            // in either form.
            EXPECT_EQ(items(p->channels[size_t(i)]),
                      (std::array<qint32, 5>{
                          t.at(src, 1) == Channel::kEmpty ? Channel::kEmpty : t.at(src, 1),
                          t.at(src, 2), t.at(src, 3), t.at(src, 4), t.at(src, 5)}))
                << src;
        }
    }
    // Beyond the last channel the rows are reported, not taken.
    const PastePlan late = planPaste(*got, 7, model(), texts());
    // Starting at 7, only the rows for channels 7 and 8 fit. The other two are refused with
    // ChannelOutside, and the report of the fourth line carries that note.
    EXPECT_EQ(late.channels.size(), 2u);
    EXPECT_EQ(late.refused, 2);
    EXPECT_EQ(late.lines[3].remarks[0].note, Note::ChannelOutside);
}

TEST(RowClipboard, SpreadsheetTextGoesThroughTheTypingRules) {
    struct Case {
        const char* line;
        Outcome outcome;
        std::vector<Note> notes;
        std::array<qint32, 5> items; // when taken
    };
    // Each case is one line pasted at channel 3. 145.0025 MHz is off the raster and snaps to
    // 145.000, so the row is taken but marked Changed. An encode tone without a transmit frequency
    // is dropped the same way. 440 MHz lies inside the outer limits but outside the band and is
    // taken with a note, while 50 MHz lies outside both and is refused.
    const Case cases[] = {
        {"1\t145.0025\t\tNone\t\tWide",
         Outcome::Changed,
         {Note::Snapped},
         {14500000, Channel::kEmpty, 0, Channel::kEmpty, 0}},
        {"1\t145.5\t145.6\t67.0\t\tnarrow", Outcome::Taken, {}, {14550000, 14560000, 1, 1, 1}},
        {"1\t145.5\t145.5\td023n\tNone\t", Outcome::Taken, {}, {14550000, 14550000, 3, 0, 0}},
        {"1\t145.5\t\t67.0\t88.5\tWide",
         Outcome::Changed,
         {Note::EncodeDropped},
         {14550000, Channel::kEmpty, 1, Channel::kEmpty, 0}},
        {"1\t440\t\t\t\t",
         Outcome::Taken,
         {Note::OutsideBand},
         {44000000, Channel::kEmpty, 0, Channel::kEmpty, 0}},
        {"1\t50\t\t\t\t", Outcome::Refused, {Note::FrequencyOutside}, {}},
        {"1\t145.5\tabc\t\t\t", Outcome::Refused, {Note::BadFrequency}, {}},
        {"1\t145.5\t\tD999N\t\t", Outcome::Refused, {Note::UnknownCode}, {}},
        {"1\t145.5\t\t\t\tMedium", Outcome::Refused, {Note::BadOption}, {}},
        {"145.5",
         Outcome::Taken,
         {},
         {14550000, Channel::kEmpty, 0, Channel::kEmpty, 0}}, // one column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A null byte array makes planPaste read only the text form.
        const PastePlan p = planPaste(QByteArray(), QString::fromUtf8(c.line), 3, model(), texts());
        ASSERT_EQ(p.lines.size(), 1u);
        EXPECT_EQ(p.lines[0].line, 1);
        EXPECT_EQ(p.lines[0].outcome, c.outcome);
        std::vector<Note> notes;
        for (const auto& r : p.lines[0].remarks)
            notes.push_back(r.note);
        EXPECT_EQ(notes, c.notes);
        if (c.outcome != Outcome::Refused) {
            ASSERT_EQ(p.channels.size(), 1u);
            EXPECT_EQ(p.channels[0].number, 3);
            EXPECT_EQ(items(p.channels[0]), c.items);
        } else {
            EXPECT_TRUE(p.channels.empty());
        }
    }
}

TEST(RowClipboard, HeadingLineAndLineNumbersOfSpreadsheetText) {
    const QString text = "Kanal\tRx\tTx\tDec\tEnc\tBW\n"
                         "1\t145.5\t\t\t\t\n"
                         "2\t\"9\n9\"\t\t\t\t\n" // a quoted cell over two lines
                         "3\t146\t\t\t\t\n";
    const PastePlan p = planPaste(QByteArray(), text, 1, model(), texts());
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[0].line, 2);
    EXPECT_EQ(p.lines[1].line, 3);
    // The quoted cell holds 9, a line break and 9, which is no frequency, so that row is refused.
    EXPECT_EQ(p.lines[1].outcome, Outcome::Refused);
    EXPECT_EQ(p.lines[2].line, 5);
    EXPECT_EQ(p.lines[2].channel, 3);
}

TEST(RowClipboard, OwnFormFromAnotherRangeIsCheckedAgain) {
    // Rows of a UHF data file pasted into a table whose limits stop at 400 MHz.
    csvexchange::Model m = model();
    // 40000000 is 400 MHz, so the 430 MHz row of the own form now falls outside the outer limits.
    m.limits.freMax = 40000000;
    // The own form is a header line, an item count and raw item values per channel. Each value is
    // checked again: 430 MHz is above freMax, decode index 9 is beyond the five codes, and W/N 7
    // is beyond its two options.
    const QByteArray own = "radio6347-channels 1\nitems 5\n"
                           "1\t43000000\t43000000\t2\t2\t1\n"
                           "2\t14500000\t-1\t9\t-1\t0\n"
                           "3\t14500000\t14500000\t1\t1\t7\n"
                           "4\t14500000\t14500000\t1\t1\t0\n";
    const PastePlan p = planPaste(own, QString(), 1, m, texts());
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0].remarks[0].note, Note::FrequencyOutside);
    EXPECT_EQ(p.lines[1].remarks[0].note, Note::UnknownCode);
    EXPECT_EQ(p.lines[2].remarks[0].note, Note::BadOption);
    EXPECT_EQ(p.lines[3].outcome, Outcome::Taken);
    ASSERT_EQ(p.channels.size(), 1u);
    // Only the fourth row is taken, for channel 4.
    EXPECT_EQ(p.channels[0].number, 4);
}
