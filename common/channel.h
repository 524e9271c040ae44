#pragma once
// One channel as every part of the software holds it: the change mark, the receive and
// transmit frequencies, the decode and encode code indexes and the option values, numbered
// as the tables of CONF_6347.ini ([ChannelTable]) and TEST_6347.ini ([TestChTable]) number
// them; the INI key of an item; and the one value that means "nothing here".

#include "chanrules.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace ini {
class Batch;
}

namespace radio {

class Channel {
  public:
    // Items of a channel (the middle digit of its INI key).
    enum Item : int {
        Mark = 0,   // change mark: empty when the channel is unchanged since it was read
        RxFreq = 1, // 10 Hz units; empty: the channel is not in use
        TxFreq = 2, // 10 Hz units; empty: no transmit frequency
        RxCode = 3, // decode code index
        TxCode = 4, // encode code index; empty without transmit frequency
        Option = 5, // first option value (5..kMaxItem)
    };
    static constexpr int kMaxItem = 10;
    // The value of an empty item (see Item for what it means in each).
    static constexpr qint32 kEmpty = -1;

    // Every item 0, no number: to be filled item by item.
    Channel() = default;
    // Every item empty: a channel not in use, not changed.
    static Channel empty(int number = 0);

    // The channel's place (1..count) where a list of channels carries it, as an exchange
    // file or the clipboard does; 0 in a table, whose index is the number.
    int number = 0;

    qint32& operator[](int item) {
        Q_ASSERT(item >= 0 && item <= kMaxItem);
        return v_[size_t(item)];
    }
    qint32 operator[](int item) const {
        Q_ASSERT(item >= 0 && item <= kMaxItem);
        return v_[size_t(item)];
    }

    bool isEmpty() const { return v_[RxFreq] == kEmpty; }
    bool hasTx() const { return v_[TxFreq] != kEmpty; }
    bool unchanged() const { return v_[Mark] == kEmpty; }

    // Every item empty; the number stays.
    void clear();
    // No transmit frequency, and so no transmit tone.
    void clearTx();
    // A frequency brought in from outside (import, paste) into RxFreq or TxFreq, through
    // the channel rules: on the raster it is stored as it is, off it the nearer raster
    // point is stored; outside what the limits accept it is refused and the channel keeps
    // what it held. `stored` receives the value the rules made of `f` either way.
    chanrules::FreqCheck setFrequency(int item, qint32 f, const chanrules::Limits& limits,
                                      qint32* stored = nullptr);

    bool operator==(const Channel&) const = default;

    // INI key of item `item` of channel `ch`: 100000 + item·1000 + channel.
    static QString tableKey(int item, int ch);
    // The channel as channel `ch` of a table section: items 1..itemCount of a used
    // channel, only item 1 = -1 of an empty one (its other keys keep what they held).
    void writeItems(ini::Batch& batch, const QString& section, int ch, int itemCount) const;

  private:
    std::array<qint32, kMaxItem + 1> v_{};
};

inline constexpr const char* kChannelSection = "ChannelTable";    // CONF_6347.ini
inline constexpr const char* kTestChannelSection = "TestChTable"; // TEST_6347.ini

} // namespace radio
