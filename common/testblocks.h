#pragma once
// The two language blocks of a range in TEST_6347.ini and the check that the file can
// serve a block. Slot numbers are those of config::testslot.

#include "config.h"
#include "result.h"

#include <QList>
#include <QString>

namespace config::testslot {

// Each range has two blocks, one a language: the Chinese block B (at most 19999999) and
// the English block B + 10000000. Texts differ between them; the alignment values
// (defaults and current values of items 1..24) are one set, written into both blocks.
inline constexpr long kChineseBlockLimit = 19999999;
inline constexpr long kLanguageBlockStep = 10000000;
inline constexpr long otherLanguageBlock(long base) {
    return base > kChineseBlockLimit ? base - kLanguageBlockStep : base + kLanguageBlockStep;
}
inline constexpr bool sharedByLanguages(int slot) {
    return slot > Default && slot <= Current + 24;
}
// The other language block of `base` when `testFile` has it (its caption slot is there),
// else 0.
long partnerBlock(const QString& testFile, long base);
// Makes the alignment values of the two blocks one set where a data folder still holds
// two (written before both were written together): the values of block `base` (the
// block of the language in use) are copied into the other block. `changed` counts the
// slots that differed. Nothing happens without the other block.
radio::Result unifyLanguageBlocks(const QString& testFile, long base, int* changed = nullptr);
// Whether `testFile` can serve block `base`: it exists, is a file, can be read, and has
// the `required` slots of the block (not empty; a script not "0"). A failure
// names the file, what is wrong with it (the missing keys) and the fix.
radio::Result checkFile(const QString& testFile, long base, const QList<int>& required);

} // namespace config::testslot
