#pragma once
// Table-to-image conversion: patches the changed channels, test channels, option bytes
// and model parameter bytes of the tables into the memory image before a write.
//
// The conversion is a patch, not a rebuild: blocks of channels marked unchanged (item 0
// = -1) and every byte the tables do not describe keep what came from the radio.

#include "codetable.h"
#include "convtable.h"
#include "image.h"
#include "ini.h"

#include <QByteArray>

#include <array>
#include <span>

namespace dtof {

// Everything one conversion needs besides the image.
struct Input {
    conv::Settings settings;
    codetable::CodeTable codes;
    conv::Table channels; // rows not read from the tables hold mark -1
    conv::Table tests;
    std::array<long, image::kOptionCount + 1> options{};         // 1..11
    std::array<long, image::kModelParamCount + 1> modelParams{}; // 1..8
    bool numbersOk = true; // every option value and model parameter was a whole number
};

// Fresh tables: every row unchanged.
conv::Table unchangedTable();

// True when the input stays within what the image can hold: counts and code table size,
// 8-digit frequencies, code indexes inside the table with four-hex-digit code texts,
// option values and model parameters that fit a byte. Rows left unchanged or empty are
// not looked at beyond their mark and receive frequency.
bool check(const Input& in);

// Patches `img` with `in` (which must pass check()).
void patch(std::span<image::Byte, image::kSize> img, const Input& in);

// ---- the files ----

// Reads one table section: for rows 1..count, item 0 (default "-1"), item 1 only when
// item 0 is not -1 (default "-1"), items 2..itemMax only when item 1 is not -1 (default
// "0"). Stops at the first value that is not a whole number and returns false; that row
// and the rows after it then stay unchanged (mark -1).
bool readTable(const ini::Snapshot& file, const char* section, int count, int itemMax,
               conv::Table& out);

// = exit status. NoParameterBlock: FreParaFir points at a model parameter block that is
// not in the configuration (its model bytes would all become 0xFF).
enum class Outcome { Ok = 0, ImageUnreadable, Refused, ImageUnwritable, NoParameterBlock };

// The program's job: Form_Load reads the settings, the code texts and the option values;
// run() reads the image and the tables, checks, patches and writes the image back whole
// (atomically; a longer file keeps its tail). On any outcome but Ok nothing is written.
class Job {
  public:
    explicit Job(conv::Files files);
    void load();
    Outcome run();
    const Input& input() const { return in_; }
    // Why the last run failed, when a file or the configuration is the cause (empty
    // otherwise): the file, the cause and the fix.
    const radio::Result& problem() const { return problem_; }

  private:
    Outcome fail(Outcome o, radio::Result why) {
        problem_ = std::move(why);
        return o;
    }

    conv::Files files_;
    Input in_;
    radio::Result problem_;
};

} // namespace dtof
