/*
 * The presenter keeps the channel table and the test table in step with the grid model. SetGrid
 * lays the grid out from configuration slots. GetChTable and SaveChTable move both tables to and
 * from the conf and test files. showChannel and itemText turn stored values into cell texts and
 * colours. The popup commands act on popupRow_. Column 0 of a table row is a flag, set to 1 when a
 * row is changed.
 */
#include "channelpresenter.h"

#include "fileio.h"
#include "ini.h"
#include "platform.h"
#include "session.h"
#include "texts.h"

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

namespace {
constexpr int kValueTexts = 16;     // option value texts 0..16 per item
constexpr int kValueTextOffset = 3; // item base + 3 + value
constexpr int kDefaultOffset = 2;   // item base + 2: the item's default
} // namespace

// The grid is reset to chNum rows and itemNum columns. Widths come from the slots for column 0 and
// each item, and every column is centred. announceLayout runs only after the layout is stored.
void ChannelPresenter::SetGrid() {
    const auto& params = s_.params();
    const int itemNum = s_.itemNum();
    grid_.reset(s_.chNum(), itemNum, params.slot(slot::GridFormat));
    ChannelGridModel::Layout l;
    l.col0Width = int(params.number(slot::ColChWidth));
    l.headRowHeight = int(params.number(slot::HeadRowHeight));
    l.rowHeight = int(params.number(slot::RowHeight));
    l.colWidths.resize(itemNum + 1);
    l.colAlign.fill(Qt::AlignCenter, itemNum + 1);
    for (int i = 1; i <= itemNum; ++i)
        l.colWidths[i] = int(params.number(slot::itemColumnWidth(i)));
    l.fontSize = s_.gridFontSize();
    grid_.layout = l;
    // The first cell is selected only when there are channels and items; otherwise the selection
    // is 0.
    grid_.select(s_.chNum() >= 1 ? 1 : 0, itemNum >= 1 ? 1 : 0);
    grid_.announceLayout();
}

void ChannelPresenter::GetChTable() {
    // The table is cleared first, so channels missing from the file stay empty.
    InitChTable();
    loadTable(table_, s_.chNum(), s_.itemNum(), platform::confPath(), kChannelSection);
    if (s_.testModeShown()) {
        InitTestTable();
        loadTable(testTable_, s_.testChNum(), s_.testItemNum(), platform::testPath(),
                  kTestChannelSection);
    }
}

radio::Result ChannelPresenter::SaveChTable() const {
    QString failed;
    if (!saveTable(table_, s_.chNum(), s_.itemNum(), platform::confPath(), kChannelSection))
        failed = platform::confPath();
    // Both saves are attempted even when the first fails. The message names the path that failed
    // last.
    if (s_.testModeShown() && !saveTable(testTable_, s_.testChNum(), s_.testItemNum(),
                                         platform::testPath(), kTestChannelSection))
        failed = platform::testPath();
    if (failed.isEmpty())
        return {};
    return radio::Result::failure(say(Text::ChannelTableNotWritten).arg(failed),
                                  say(Text::FixDataFolderWritable));
}

// The range is inclusive: with freLow 400000, both 400000 and freHigh itself show in the normal
// colour.
QColor ChannelPresenter::freqColor(qint32 f) const {
    return configColor(f < s_.freLow() || f > s_.freHigh() ? s_.overColor() : s_.defColor());
}

QString ChannelPresenter::itemText(int ch, int item) const {
    const qint32 v = table_.at(ch, item);
    switch (item) {
    case 1:
    case 2:
        return v == Channel::kEmpty ? QString() : freqText(v);
    case 3:
        return s_.codeList().entry(v);
    case 4:
        return v < 0 ? QString() : s_.codeList().entry(v);
    // Item 3 always gets a code-list text, item 4 only for values of 0 and up, and items from 5
    // only for values 0..16.
    default:
        // Value texts are base + 3 + v for v = 0..16; anything else has no text.
        if (v < 0 || v > kValueTexts)
            return QString();
        return s_.params().slot(slot::itemBase(item) + kValueTextOffset + v);
    }
}

void ChannelPresenter::showChannel(int ch) {
    const qint32 rx = table_.at(ch, 1);
    // With no receive frequency the row is left as it is.
    if (rx == Channel::kEmpty)
        return;
    const QColor over = configColor(s_.overColor());
    // Colours are only ever set to the over-range colour here; callers that need the normal colour
    // back set it themselves.
    if (rx < s_.freLow() || rx > s_.freHigh())
        grid_.setTextColor(ch, 1, over);
    grid_.setText(ch, 1, freqText(rx));
    const qint32 tx = table_.at(ch, 2);
    if (tx == Channel::kEmpty) {
        grid_.setText(ch, 2, QString());
    } else {
        if (tx < s_.freLow() || tx > s_.freHigh())
            grid_.setTextColor(ch, 2, over);
        grid_.setText(ch, 2, freqText(tx));
    }
    for (int k = 3; k <= s_.itemNum(); ++k)
        grid_.setText(ch, k, itemText(ch, k));
}

void ChannelPresenter::ChTableShow() {
    for (int ch = 1; ch <= s_.chNum(); ++ch)
        showChannel(ch);
}

// Only items 1..itemNum are cleared; the column 0 flag is left to the caller.
void ChannelPresenter::DelOneChannel(int row) {
    const QColor normal = configColor(s_.defColor());
    for (int k = 1; k <= s_.itemNum(); ++k) {
        table_.set(row, k, Channel::kEmpty);
        grid_.setText(row, k, QString());
        grid_.setTextColor(row, k, normal);
    }
}

void ChannelPresenter::InitChTable() {
    for (int ch = 1; ch <= s_.chNum(); ++ch)
        DelOneChannel(ch);
    // Typing starts in the first channel's receive frequency.
    grid_.select(1, 1);
}

void ChannelPresenter::ChModifyFlag(int flag) {
    // Every row up to kTableChannels is flagged, not only the chNum in use.
    for (int ch = 1; ch <= kTableChannels; ++ch)
        table_.set(ch, 0, flag);
}

// Column 0 is cleared too, so no test row stays flagged.
void ChannelPresenter::InitTestTable() {
    for (int t = 1; t <= kTableChannels; ++t)
        for (int i = 0; i <= s_.testItemNum(); ++i)
            testTable_.set(t, i, Channel::kEmpty);
}

// Receive and transmit of each test channel come from the test slots, with the flag set. Columns
// 0..2 go into one batch that is committed once at the end.
radio::Result ChannelPresenter::TestFreDef() {
    InitTestTable();
    ini::Batch b(platform::testPath());
    const QString sec = QString::fromLatin1(kTestChannelSection);
    for (int t = 1; t <= s_.testChNum(); ++t) {
        testTable_.set(t, 0, 1);
        testTable_.set(t, 1, qint32(ini::toLong(s_.testSlot(config::testslot::rxFreq(t)))));
        testTable_.set(t, 2, qint32(ini::toLong(s_.testSlot(config::testslot::txFreq(t)))));
        for (int i = 0; i <= 2; ++i)
            b.write(sec, Channel::tableKey(i, t), QString::number(testTable_.at(t, i)));
    }
    return commitSettings(b, platform::testPath());
}

bool ChannelPresenter::hasUsedTestChannel() const {
    for (int ch = 1; ch <= s_.testChNum(); ++ch)
        if (!testTable_.channel(ch).isEmpty())
            return true;
    return false;
}

QList<int> ChannelPresenter::channelsOutsideRange() const {
    QList<int> out;
    for (int ch = 1; ch <= s_.chNum(); ++ch) {
        const qint32 rx = table_.at(ch, 1), tx = table_.at(ch, 2);
        auto outside = [this](qint32 f) { return f < s_.freLow() || f > s_.freHigh(); };
        // A channel counts only when its receive frequency is set, and its transmit frequency only
        // when present.
        if (rx != Channel::kEmpty && (outside(rx) || (tx != Channel::kEmpty && outside(tx))))
            out << ch;
    }
    return out;
}

bool ChannelPresenter::isChannel(int r) const {
    return r >= 1 && r <= s_.chNum();
}

bool ChannelPresenter::mnuOpenCh() {
    const int r = popupRow_;
    if (!isChannel(r))
        return false;
    const auto& params = s_.params();
    const qint32 rx = qint32(params.number(slot::itemBase(1) + kDefaultOffset));
    grid_.setText(r, 1, freqText(rx));
    table_.set(r, 1, rx);
    grid_.setTextColor(r, 1, freqColor(rx));
    const qint32 tx = qint32(params.number(slot::itemBase(2) + kDefaultOffset));
    // A default transmit frequency of 0 or below leaves the channel receive-only.
    if (tx > 0) {
        grid_.setText(r, 2, freqText(tx));
        table_.set(r, 2, tx);
    } else {
        grid_.setText(r, 2, QString());
        table_.set(r, 2, Channel::kEmpty);
    }
    grid_.setTextColor(r, 2, freqColor(tx));
    for (int k = 3; k <= s_.itemNum(); ++k) {
        table_.set(r, k, qint32(params.number(slot::itemBase(k) + kDefaultOffset)));
        grid_.setText(r, k, itemText(r, k));
    }
    table_.set(r, 0, 1);
    return true;
}

// The row's values become the item defaults at base + 2, both in the session and in the model
// section. The key there is freParaFir() plus the slot. An invalid row writes nothing and returns
// an empty result.
radio::Result ChannelPresenter::mnuSaveDef() {
    const int r = popupRow_;
    if (!isChannel(r))
        return {};
    ini::Batch b(platform::confPath());
    for (int k = 1; k <= s_.itemNum(); ++k) {
        const int s = slot::itemBase(k) + kDefaultOffset;
        const QString v = QString::number(table_.at(r, k));
        s_.setParam(s, v);
        b.write(QString::fromLatin1(config::kModel), QString::number(s_.freParaFir() + s), v);
    }
    grid_.select(r, 1);
    return commitSettings(b, platform::confPath());
}

bool ChannelPresenter::mnuDelOne() {
    const int r = popupRow_;
    if (!isChannel(r))
        return false;
    DelOneChannel(r);
    // Deleting flags the row as changed, which DelOneChannel does not do itself.
    table_.set(r, 0, 1);
    grid_.select(r, 1);
    return true;
}

void ChannelPresenter::mnuDelAll() {
    for (int ch = 1; ch <= s_.chNum(); ++ch) {
        DelOneChannel(ch);
        table_.set(ch, 0, 1);
    }
    grid_.select(1, 1);
}

} // namespace progmain
