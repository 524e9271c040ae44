// The exchange CSV against the delivered code list: every tone mode and duplex form in
// both directions, whole-table round trips, hand-written files and refused rows.

#include "codetable.h"
#include "csvexchange.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <random>

using namespace csvexchange;
using radio::Channel;

namespace {

// Every exported file is this line, CRLF, then one line per channel.
const QString kHeader = QStringLiteral(
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE");

// The delivered VHF range: 16 channels, 5 items (item 5 wide/narrow), 136 to 174 MHz.
Model vhf() {
    // The code list is read from the delivered data with 204 entries plus entry 0, which is "None"
    // in English, so the model holds 205 texts.
    Model m;
    m.channelCount = 16;
    m.itemCount = 5;
    m.codes =
        codetable::loadDisplay(QStringLiteral(RADIO_DATA_DIR "/QTDQT_6347.ini"),
                               QStringLiteral("QTDQTLIST_204"), 204, radio::Language::English);
    m.limits = {10000000, 99900000, 13600000, 17400000};
    m.defaults = Channel::empty();
    // Only W/N is given a default of 0, which exports as FM, the wide setting. row() sets every
    // item anyway.
    m.defaults[5] = 0;
    m.valueCounts[5] = 2;
    m.bandwidthItem = 5;
    return m;
}

// The model is built on first use and shared by all tests, so the code list is read from disk
// once.
const Model& model() {
    static const Model m = vhf();
    return m;
}

// Index of a code list text ("88.5", "D023N"); "" is no tone, "-" the empty encode cell.
qint32 code(const char* text) {
    // An empty text is index 0, no tone.
    if (!*text)
        return 0;
    // A dash stands for the encode cell of a receive-only channel, which holds the empty value
    // rather than 0.
    if (QLatin1String(text) == QLatin1String("-"))
        return Channel::kEmpty;
    // A text the list lacks fails the expectation here instead of silently turning into no tone at
    // index 0.
    const qint32 i = qint32(model().codes.indexOf(QString::fromLatin1(text)));
    EXPECT_GT(i, 0) << text;
    return i;
}

// Items 1 to 5 are receive, transmit, decode, encode and W/N; the channel number is set separately
// by numbered.
Channel row(qint32 rx, qint32 tx, const char* dec, const char* enc, qint32 bw) {
    Channel it = Channel::empty();
    it[1] = rx;
    it[2] = tx;
    it[3] = code(dec);
    it[4] = code(enc);
    it[5] = bw;
    return it;
}

Channel numbered(int number, Channel c) {
    c.number = number;
    return c;
}

// Prepends the header and the CRLF that ends it.
QString csv(const QString& body) {
    return kHeader + QStringLiteral("\r\n") + body;
}

} // namespace

TEST(CsvExchange, EveryToneModeAndDuplexFormBothWays) {
    struct Case {
        const char* what;
        Channel items;
        const char* line; // without Location, which is 1
    };
    // Each case checks export and import of one channel against the same line. Unused tone columns
    // still carry fixed fillers (88.5, 023, NN, Tone->Tone). Offset holds the shift in MHz, or the
    // transmit frequency for split. DtcsPolarity gives the encode letter first, then the decode
    // letter: D023I decode with D023N encode gives NR, and D023I encode with a CTCSS decode gives
    // RN.
    const Case cases[] = {
        {"simplex, no tone", row(14512500, 14512500, "", "", 0),
         "145.125000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00"},
        {"plus offset, Tone", row(14500000, 14560000, "", "88.5", 0),
         "145.000000,+,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00"},
        {"minus offset, TSQL", row(14600000, 14540000, "100.0", "100.0", 1),
         "146.000000,-,0.600000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,5.00"},
        {"split, DTCS", row(14500000, 16000000, "D023N", "D023N", 0),
         "145.000000,split,160.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00"},
        {"receive only, ->Tone", row(14550000, Channel::kEmpty, "67.0", "-", 1),
         "145.500000,off,0.000000,Cross,88.5,67.0,023,NN,023,->Tone,NFM,5.00"},
        {"DTCS with mixed polarity", row(14500000, 14500000, "D023I", "D023N", 0),
         "145.000000,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,5.00"},
        {"Tone->Tone", row(14500000, 14500000, "67.0", "88.5", 0),
         "145.000000,,0.000000,Cross,88.5,67.0,023,NN,023,Tone->Tone,FM,5.00"},
        {"DTCS->", row(14500000, 14500000, "", "D754N", 0),
         "145.000000,,0.000000,Cross,88.5,88.5,754,NN,023,DTCS->,FM,5.00"},
        {"->DTCS", row(14500000, 14500000, "D023I", "", 0),
         "145.000000,,0.000000,Cross,88.5,88.5,023,NR,023,->DTCS,FM,5.00"},
        {"Tone->DTCS", row(14500000, 14500000, "D754N", "88.5", 0),
         "145.000000,,0.000000,Cross,88.5,88.5,023,NN,754,Tone->DTCS,FM,5.00"},
        {"DTCS->Tone", row(14500000, 14500000, "67.0", "D023I", 0),
         "145.000000,,0.000000,Cross,88.5,67.0,023,RN,023,DTCS->Tone,FM,5.00"},
        {"DTCS->DTCS", row(14500000, 14500000, "D754N", "D023N", 0),
         "145.000000,,0.000000,Cross,88.5,88.5,023,NN,754,DTCS->DTCS,FM,5.00"},
        {"6.25 kHz raster", row(14500625, 14500625, "", "", 0),
         "145.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString line =
            QStringLiteral("1,,") + QLatin1String(c.line) + QStringLiteral(",,,,,,,\r\n");
        const Export ex = exportCsv({numbered(1, c.items)}, model());
        EXPECT_TRUE(ex.problems.isEmpty());
        EXPECT_EQ(QString::fromUtf8(ex.bytes), csv(line));

        const Import im = importCsv(csv(line), model());
        ASSERT_TRUE(im.ok());
        ASSERT_EQ(im.lines.size(), 1u);
        EXPECT_EQ(im.lines[0].outcome, Outcome::Taken);
        // Import must rebuild the exact items, channel number included.
        EXPECT_EQ(im.channels[0], numbered(1, c.items));
    }
}

TEST(CsvExchange, FullTableRoundTripIsIdentical) {
    // Every channel used, every kind of tone on both sides, all transmit forms.
    std::mt19937 rnd(6347);
    const char* tones[] = {"", "67.0", "88.5", "250.3", "D023N", "D023I", "D754N", "D754I"};
    std::vector<Channel> table;
    for (int ch = 1; ch <= 16; ++ch) {
        // 6080 steps of 625 (6.25 kHz) span 38 MHz, so the receive frequency runs from 136 MHz up
        // to 173.99375 MHz, inside the band.
        const qint32 rx = 13600000 + qint32(rnd() % 6080) * 625;
        // Transmit is simplex, receive only, 600 kHz above, 5 MHz below, or a fixed 430 MHz.
        const qint32 forms[] = {rx, Channel::kEmpty, rx + 60000, rx - 500000, 43000000};
        const qint32 tx = forms[rnd() % 5];
        // A receive-only channel gets the dash encode, because import gives the empty value back
        // there.
        table.push_back(
            numbered(ch, row(rx, tx, tones[rnd() % 8],
                             tx == Channel::kEmpty ? "-" : tones[rnd() % 8], rnd() % 2)));
    }
    const Export first = exportCsv(table, model());
    ASSERT_TRUE(first.problems.isEmpty());
    const Import im = importCsv(first.bytes, model());
    ASSERT_TRUE(im.ok());
    // All 16 rows must come back taken without any change, so any snapping or dropped tone would
    // fail here.
    EXPECT_EQ(im.taken, 16);
    EXPECT_EQ(im.changed + im.refused, 0);
    for (int ch = 1; ch <= 16; ++ch)
        EXPECT_EQ(im.channels[size_t(ch - 1)], table[size_t(ch - 1)]) << ch;
    // Exporting the imported table again must give the same bytes.
    EXPECT_EQ(exportCsv(im.channels, model()).bytes, first.bytes);
}

TEST(CsvExchange, HandWrittenFileWithBomSemicolonsAndOtherColumns) {
    // Reordered columns, columns of other tools, decimal commas, no Location (rows count
    // from channel 1), lower-case words, a padding line of empty fields.
    const QByteArray file = "\xEF\xBB\xBF"
                            "Name;Mode;Frequency;Power;Duplex;Offset;Tone;rToneFreq;cToneFreq\n"
                            "Home;NFM;145,5;5W;-;0,6;Tone;88,5;\n"
                            ";;;;;;;;\n"
                            "Club;fm;146.52;;off;;tsql;;100.0\n";
    // The byte order mark is skipped and semicolons split the fields. Duplex - with Offset 0,6
    // turns 145.5 into 144.9 MHz, Tone puts 88.5 on encode only, and NFM is W/N 1.
    const Import im = importCsv(file, model());
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(im.taken, 1);
    // The Club row counts as changed, not taken, because its encode tone is dropped.
    EXPECT_EQ(im.changed, 1);
    EXPECT_EQ(im.refused, 0);
    EXPECT_EQ(im.channels[0], numbered(1, row(14550000, 14490000, "", "88.5", 1)));
    // The padding line of empty fields is no row, so Club is channel 2. off makes it receive only,
    // so tsql keeps only the 100.0 decode tone, and fm is W/N 0.
    EXPECT_EQ(im.channels[1], numbered(2, row(14652000, Channel::kEmpty, "100.0", "-", 0)));
    EXPECT_EQ(im.lines[1].line, 4);
    // The tone that no transmitter sends is reported, not silently lost.
    EXPECT_EQ(im.lines[1].outcome, Outcome::Changed);
    ASSERT_EQ(im.lines[1].remarks.size(), 1u);
    EXPECT_EQ(im.lines[1].remarks[0].note, Note::EncodeDropped);
    // Channels the file does not name are empty: import replaces the list.
    EXPECT_EQ(im.channels[2][Channel::RxFreq], Channel::kEmpty);
}

TEST(CsvExchange, RefusedAndChangedRowsNameTheirLines) {
    const QString file = csv(QStringLiteral(
        "1,\"two\nlines\",145.0025,,,,,,,,,,,,\r\n" // snapped; the next row starts on line 4
        "2,,50.000,,,,,,,,,,,,\r\n"                 // below 100 MHz
        "3,,145.000,,,DTCS,,,024,NN,,,,,\r\n"       // no such DCS code
        "4,,145.000,,,Tone,69.3,,,,,,,,\r\n"        // a tone the list does not hold
        "17,,145.000,,,,,,,,,,,,\r\n"               // beyond 16 channels
        "2,,145.000,,,,,,,,,,,,\r\n"                // channel 2 again: line 5 was refused, so taken
        "2,,146.000,,,,,,,,,,,,\r\n"                // now it is a repeat
        "5,,440.000,x,,,,,,,,,AM,,\r\n"             // two faults, both named
        "6,,440.000,,,,,,,,,,,,\r\n"));             // outside the range: kept
    // Rows are reported in file order, and the quoted Name that spans two lines pushes every later
    // row one file line further down.
    const Import im = importCsv(file, model());
    ASSERT_TRUE(im.ok());
    struct Want {
        int line, channel;
        Outcome outcome;
        std::vector<Note> notes;
    };
    const Want want[] = {
        {2, 1, Outcome::Changed, {Note::Snapped}},
        {4, 2, Outcome::Refused, {Note::FrequencyOutside}},
        {5, 3, Outcome::Refused, {Note::UnknownDcs, Note::UnknownDcs}},
        {6, 4, Outcome::Refused, {Note::UnknownCtcss}},
        {7, 0, Outcome::Refused, {Note::ChannelOutside}},
        {8, 2, Outcome::Taken, {}},
        {9, 0, Outcome::Refused, {Note::ChannelRepeated}},
        {10, 5, Outcome::Refused, {Note::OutsideBand, Note::BadDuplex, Note::BadMode}},
        {11, 6, Outcome::Taken, {Note::OutsideBand}},
    };
    ASSERT_EQ(im.lines.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].line);
        const LineReport& l = im.lines[i];
        EXPECT_EQ(l.line, want[i].line);
        EXPECT_EQ(l.outcome, want[i].outcome);
        std::vector<Note> notes;
        for (const Remark& r : l.remarks) {
            notes.push_back(r.note);
            EXPECT_FALSE(remarkText(r, radio::Language::English).isEmpty());
            EXPECT_FALSE(remarkText(r, radio::Language::Chinese).isEmpty());
        }
        EXPECT_EQ(notes, want[i].notes);
        if (want[i].channel) {
            EXPECT_EQ(l.channel, want[i].channel);
        }
    }
    // Taken excludes the changed row, so two plain rows plus one changed one make the "3 rows
    // taken, 1 of them changed" of the summary.
    EXPECT_EQ(im.taken, 2);
    EXPECT_EQ(im.changed, 1);
    EXPECT_EQ(im.refused, 6);
    EXPECT_EQ(im.channels[0][Channel::RxFreq], 14500000);
    EXPECT_EQ(im.channels[1][Channel::RxFreq], 14500000);
    EXPECT_EQ(im.channels[2][Channel::RxFreq], Channel::kEmpty);
    EXPECT_EQ(im.channels[5][Channel::RxFreq], 44000000);
    // The unknown code is reported twice; the remark's value joins the code and its polarity
    // letter.
    EXPECT_EQ(im.lines[2].remarks[0].value, QStringLiteral("024 N"));
    EXPECT_EQ(summaryText(im, radio::Language::English),
              QStringLiteral("3 rows taken, 1 of them changed, 6 refused"));
}

TEST(CsvExchange, FileWithoutFrequencyColumnTakesNothing) {
    // The cases are an empty text, a header without Frequency, and a first line of values that is
    // read as a header naming no Frequency column. ok() is false for each, and no channels are
    // built.
    for (const char* text : {"", "Location,Name\n1,Home\n", "145.000,,\n"}) {
        const Import im = importCsv(QString::fromLatin1(text), model());
        EXPECT_FALSE(im.ok()) << text;
        EXPECT_TRUE(im.channels.empty());
    }
}

// The same list in the encodings spreadsheets save: UTF-16 with and without its mark is
// read as the UTF-8 file is; bytes of another encoding are named, not read as garbage.
TEST(CsvExchange, EncodingsOfTheFile) {
    // The ü tells the encodings apart: in Latin-1 it is a single byte that is not valid UTF-8.
    const QString text = QStringLiteral("Location,Name,Frequency\r\n1,Zürich,145.5\r\n");
    const Import utf8 = importCsv(text.toUtf8(), model());
    ASSERT_TRUE(utf8.ok());
    ASSERT_EQ(utf8.taken, 1);
    // Encodes the same text as UTF-16, with or without the byte order mark.
    auto utf16 = [&](QStringConverter::Encoding e, bool mark) {
        QStringEncoder enc(e, mark ? QStringConverter::Flag::WriteBom
                                   : QStringConverter::Flag::Default);
        return QByteArray(enc(text));
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } read[] = {
        {"UTF-16LE with mark", utf16(QStringConverter::Utf16LE, true)},
        {"UTF-16BE with mark", utf16(QStringConverter::Utf16BE, true)},
        {"UTF-16LE without mark", utf16(QStringConverter::Utf16LE, false)},
    };
    // Without a mark, the UTF-16 bytes must be recognised from their content, as in the LE case.
    for (const auto& c : read) {
        const Import im = importCsv(c.bytes, model());
        EXPECT_TRUE(im.ok()) << c.what;
        EXPECT_EQ(im.channels[0], utf8.channels[0]) << c.what;
    }
    const Import latin1 = importCsv(text.toLatin1(), model());
    // Latin-1 bytes are refused as a whole with notUtf8 set, rather than read with a wrong
    // character.
    EXPECT_FALSE(latin1.ok());
    EXPECT_TRUE(latin1.notUtf8);
    EXPECT_FALSE(latin1.noFrequencyColumn) << "not called a file without a Frequency column";
}

// A list numbered for a radio with more channels is refused row by row, counted, and can
// be numbered from a chosen channel instead; what lies outside the range is counted, and
// the columns the radio has no place for are named.
TEST(CsvExchange, NumbersBandAndColumnsNotKept) {
    // Locations 121 to 123 lie beyond the 16 channels of the model.
    const QString weather = QStringLiteral("Location,Name,Frequency,Power\r\n"
                                           "121,WX1,162.4,High\r\n"
                                           "122,WX2,162.425,\r\n"
                                           "123,,162.45,\r\n");
    const Import asNumbered = importCsv(weather, model());
    EXPECT_EQ(asNumbered.beyondChannels, 3);
    EXPECT_EQ(asNumbered.refused, 3);
    // A start of 5 numbers the rows from channel 5 in file order, ignoring Location. They fill
    // channels 5 to 7, and channel 1 stays empty.
    const Import fromFive = importCsv(weather, model(), 5);
    EXPECT_EQ(fromFive.beyondChannels, 0);
    EXPECT_EQ(fromFive.taken, 3);
    EXPECT_EQ(fromFive.channels[4][Channel::RxFreq], 16240000);
    EXPECT_EQ(fromFive.channels[6][Channel::RxFreq], 16245000);
    EXPECT_EQ(fromFive.channels[0][Channel::RxFreq], Channel::kEmpty);
    // 162.4 to 162.45 MHz lie inside 136 to 174 MHz, so all three count in band.
    EXPECT_EQ(fromFive.inBand, 3);
    // Name and Power hold values that no channel item can keep. They are named in header order.
    EXPECT_EQ(fromFive.notKept, QStringList({"Name", "Power"}));

    // A 70 cm list for this 2 m radio: taken (inside FreMin..FreMax), none in the range.
    const Import uhf =
        importCsv(csv(QStringLiteral("1,,438.5,,,,,,,,,,,,\r\n2,,439.0,,,,,,,,,,,,\r\n")), model());
    EXPECT_EQ(uhf.inBand, 0);
    EXPECT_EQ(uhf.outOfBand, 2);
    // Name is in this header too but holds nothing, so no column is named as not kept.
    EXPECT_TRUE(uhf.notKept.isEmpty());
}

TEST(CsvExchange, ExportNamesToneIndexesWithoutExchangeForm) {
    Model m = model();
    // row() still looks tones up in the unchanged list, where entry 8 is the 88.5 encoded below.
    // Renamed to "?", that entry has no exchange form, and the one problem names the channel.
    m.codes[8] = QStringLiteral("?");
    const Export ex = exportCsv({numbered(3, row(14500000, 14500000, "", "88.5", 0))}, m);
    ASSERT_EQ(ex.problems.size(), 1);
    EXPECT_TRUE(ex.problems[0].contains(QStringLiteral("channel 3")));
}

TEST(CsvExchange, ToneTexts) {
    struct Case {
        const char* text;
        Tone tone;
    };
    // CTCSS tones are kept in tenths of a hertz, and DCS codes as their three digits, with a flag
    // for inverted polarity. D089N, which is no DCS code, None, OFF and the empty text give the
    // default Tone, meaning no tone.
    const Case cases[] = {
        {"67.0", {Tone::Ctcss, 670, false}},
        {"250.3", {Tone::Ctcss, 2503, false}},
        {"D023N", {Tone::Dcs, 23, false}},
        {"D754I", {Tone::Dcs, 754, true}},
        {"D089N", {}},
        {"None", {}},
        {"OFF", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toneOfText(QString::fromLatin1(c.text)), c.tone) << c.text;
}

TEST(CsvExchange, ModelFromDeliveredConfiguration) {
    // The 205 codes are the 204 list entries plus entry 0.
    const Model m = Model::fromConfiguration(QStringLiteral(RADIO_DATA_DIR "/CONF_6347.ini"),
                                             QStringLiteral(RADIO_DATA_DIR "/QTDQT_6347.ini"));
    EXPECT_EQ(m.channelCount, 16);
    EXPECT_EQ(m.itemCount, 5);
    EXPECT_EQ(m.bandwidthItem, 5);
    EXPECT_EQ(m.codes.size(), 205);
    EXPECT_GT(m.limits.freHigh, m.limits.freLow);
}
