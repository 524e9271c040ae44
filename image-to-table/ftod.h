#pragma once
// Image-to-table conversion: decodes the channel blocks, option bytes and test-channel
// blocks of the memory image just read from a radio into the tables, the option values
// and the model frequency flag. Undecodable frequencies become defaults with a warning.

#include "codetable.h"
#include "convtable.h"
#include "image.h"
#include "imagedecode.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace ftod {

// The decoding itself lives in common (conv::decode), where the comparison and the
// command-line tool use it as well.
using conv::kDefaultFreq;
using conv::kRxWarning;
using conv::kTxWarning;
using Result = conv::Decoded;
using conv::decode;
using conv::warningSummary;

// Writes the option values, ModelFreFlag and [ChannelTable] into the configuration file
// and [TestChTable] into the test file, each file replaced once, both or neither (a radio's
// options must never reach the configuration without its test channels). A used channel
// gets items 1..ChItemMax, an empty one only item 1 = -1 (its other keys stay as they are).
radio::Result save(const Result& r, const conv::Settings& s, const conv::Files& files);

enum class Outcome { Ok = 0, ImageUnreadable, Refused, TablesUnwritable }; // = exit status

// The program's job: load() reads the settings and the code texts; run() reads the
// image, decodes it (warnings() then lists the boxes to show) and save() writes.
class Job {
  public:
    explicit Job(conv::Files files);
    void load();
    Outcome decodeImage(); // read and decode; nothing written yet
    const QStringList& warnings() const { return result_.warnings; }
    QString warningSummary() const { return ftod::warningSummary(result_); }
    Outcome saveTables(); // write what decodeImage() produced
    const Result& result() const { return result_; }
    // Why the last step failed, when a file is the cause (empty otherwise).
    const radio::Result& problem() const { return problem_; }

  private:
    radio::Result problem_;
    conv::Files files_;
    conv::Settings settings_;
    codetable::CodeTable codes_;
    Result result_;
};

} // namespace ftod
