#pragma once
// The channel table and the test channel table as the main program keeps them, their
// INI form ([ChannelTable] of CONF_6347.ini, [TestChTable] of TEST_6347.ini), the texts the grid
// shows for their values and the CTCSS/DCS code list.

#include "channel.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

namespace progmain {

using radio::Channel;
using radio::kChannelSection;
using radio::kTestChannelSection;

inline constexpr int kTableChannels = 100;
inline constexpr int kTableItems = Channel::kMaxItem;

// Channels 1..100 (item 0 = change mark). Indexes outside read as empty and are not
// written, so a count from the configuration can never reach past the array.
class ChannelTable {
  public:
    ChannelTable() { clear(); }
    qint32 at(int ch, int item) const {
        return valid(ch, item) ? rows_[size_t(ch)][item] : Channel::kEmpty;
    }
    void set(int ch, int item, qint32 value) {
        if (valid(ch, item))
            rows_[size_t(ch)][item] = value;
    }
    // Channel ch; an empty channel outside the table.
    const Channel& channel(int ch) const;
    // Every channel empty.
    void clear() { rows_.fill(Channel::empty()); }
    static bool valid(int ch, int item) {
        return ch >= 1 && ch <= kTableChannels && item >= 0 && item <= kTableItems;
    }
    bool operator==(const ChannelTable&) const = default;

  private:
    std::array<Channel, kTableChannels + 1> rows_;
};

// Reads channels 1..chCount: item 1 from key 101000 + ch (default "-1", buffer 10); when it
// is not -1, items 2..itemCount (default "0", buffer 10). Change marks are not read.
// Returns true when at least one channel is in use.
bool loadTable(ChannelTable& table, int chCount, int itemCount, const QString& file,
               const char* section);

// Writes channels 1..chCount in one replacement of the file: the change mark, then for a
// mark other than -1 items 1..itemCount of a used channel or only "-1" for item 1.
bool saveTable(const ChannelTable& table, int chCount, int itemCount, const QString& file,
               const char* section);

// Frequency in 10 Hz units as the shortest decimal text in MHz (14512500 -> "145.125",
// 14500000 -> "145").
QString freqText(qint32 f);

// A colour of the configuration: decimal 0x00BBGGRR (255 is red).
QColor configColor(const QString& decimal);

// The texts shown for tone values: entry 0 is "无"/"None", 1..count the code texts.
class CodeList {
  public:
    // Reads keys "0".."count" of `section` in `file` (default the key itself, buffer 6).
    void load(const QString& file, const QString& section, int count);
    void setNoneText(const QString& none);
    // Entry i; empty for an index outside the list.
    QString entry(long i) const;
    int size() const { return int(entries_.size()); }
    const QStringList& entries() const { return entries_; }

  private:
    QStringList entries_;
};

} // namespace progmain
