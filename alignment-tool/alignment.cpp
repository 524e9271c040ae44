#include "alignment.h"

#include "enginelink.h"
#include "script.h"

#include "config.h"
#include "image.h"
#include "platform.h"
#include "serialline.h"
#include "testblocks.h"
#include "texts.h"

#include <algorithm>

namespace align {

namespace testslot = config::testslot;
using radio::say;
using radio::Text;

namespace {
constexpr int kPolls = script::kToolPolls, kQuietPolls = script::kQuietPolls;
constexpr int kReadAttempts = 4;
constexpr int kSendIntervalMs = 150;

static_assert(kShownItems == image::kAlignmentItems, "every shown item has its byte");

struct Band {
    const char* code;
    const char* mhz[3];
};
constexpr Band kBands[] = {
    {"F8", {"419.95000 MHz", "410.05000 MHz", "400.05000 MHz"}},
    {"F4", {"469.95000 MHz", "460.05000 MHz", "450.05000 MHz"}},
    {"F3", {"459.95000 MHz", "440.05000 MHz", "420.05000 MHz"}},
    {"F1", {"173.95000 MHz", "155.05000 MHz", "136.05000 MHz"}},
    {"F2", {"479.95000 MHz", "460.05000 MHz", "440.05000 MHz"}},
};

QString mhzText(qint32 f) {
    // "000.00000": three integer digits at least, five decimals.
    const qint64 v = f < 0 ? -qint64(f) : qint64(f);
    return QStringLiteral("%1%2.%3 MHz")
        .arg(f < 0 ? QStringLiteral("-") : QString())
        .arg(v / 100000, 3, 10, QLatin1Char('0'))
        .arg(v % 100000, 5, 10, QLatin1Char('0'));
}
} // namespace

QString alignmentFrequency(const QString& bandCode, int item) {
    if (item < 1 || item > 6)
        return QString();
    for (const Band& b : kBands)
        if (bandCode == QLatin1String(b.code))
            return QString::fromLatin1(b.mhz[(item - 1) % 3]);
    return QString();
}

quint8 itemCode(int item) {
    static constexpr quint8 codes[] = {0, 0x53, 0x52, 0x50, 0x73, 0x72, 0x70};
    return item >= 1 && item <= 6 ? codes[item] : 0;
}

Alignment::Alignment(AlignmentHost& host, QString conf, QString test, QObject* parent)
    : QObject(parent), host_(host), conf_(std::move(conf)), test_(std::move(test)),
      image_(kImageSize, '\0') {
    link_ = std::make_unique<EngineLink>(port_, [this](const QString& l) { host_.log(l); });
    tmrComTime.setInterval(kSendIntervalMs);
    connect(&tmrComTime, &QTimer::timeout, this, &Alignment::tmrComTime_Timer);
}

Alignment::~Alignment() {
    if (port_.isOpen())
        port_.close();
}

void Alignment::setLink(std::unique_ptr<ModeLink> link) {
    link_ = std::move(link);
}

// ---------------------------------------------------------------- start

bool Alignment::load() {
    readConfig();
    // Without its window texts and the scripts of reading, entering and leaving test mode
    // the tool cannot work a radio: the file and the fix are named, and the program ends.
    const QList<int> needed = {testslot::Caption, testslot::Script + 1, testslot::Script + 2,
                               testslot::Script + 18};
    if (const radio::Result r = config::testslot::checkFile(test_, settings_.freParaFir, needed);
        !r) {
        host_.warn(QStringLiteral("Notice"), r.text());
        end(1);
        return false;
    }
    return openOrClosePort(true);
}

void Alignment::readConfig() {
    settings_ = ToolSettings::read(conf_);
    // A data folder from before the alignment values were one set for both languages:
    // the values of the language in use become the set.
    int unified = 0;
    if (const radio::Result r =
            config::testslot::unifyLanguageBlocks(test_, settings_.freParaFir, &unified);
        !r)
        reportWriteFailure(r);
    else if (unified > 0)
        showHint(QStringLiteral("Alignment values made one set for both languages (%1 copied)")
                     .arg(unified));
    params_ = TestParams::read(test_, settings_.freParaFir);
    testMode_ = false;
    polls_ = kPolls;
    const QList<int> used = channelList();
    channel_ = used.isEmpty() ? 1 : used.first();
    item_ = 1;
}

bool Alignment::openOrClosePort(bool open) {
    if (!open) {
        port_.close();
        portLock_.release();
        return true;
    }
    if (openPort(true))
        return true;
    host_.portDialog(settings_.com);
    if (openPort(false))
        return true;
    end(1);
    return false;
}

// The port's job lock, then the port. A port held by another radio job is named every
// time; any other failure to open is told on the first attempt only.
bool Alignment::openPort(bool tellOpenFailure) {
    const QString device = platform::serialPortDevice(settings_.com);
    if (!portLock_.tryTake(joblock::portLockPath(device), QStringLiteral("TEST_6347"))) {
        host_.warn(QStringLiteral("Notice"),
                   joblock::portBusy(settings_.com, device, portLock_.holder()).text());
        return false;
    }
    serial::OpenFailure why;
    if (serial::openCom(port_, settings_.com, &why))
        return true;
    portLock_.release();
    if (tellOpenFailure) {
        const QString cause = why.message();
        host_.warn(QStringLiteral("Notice"),
                   cause.isEmpty() ? QStringLiteral("Open Port Occur error!")
                                   : QStringLiteral("Open Port Occur error!\n") + cause);
    }
    return false;
}

void Alignment::autoStart() {
    if (ended())
        return;
    // The start-up exchanges wait without serving the window: its first paint then
    // follows them instead of holding up the radio's answers in between.
    link_->setKeepWindowsAlive(false);
    const bool read = readRadioValues();
    if (read) {
        takeAlignmentValues();
        host_.refresh();
        // The settling pause before test mode: no radio has been measured without it.
        DelayNms(100);
        if (!ended())
            cmdEnterTest_Click();
    }
    if (link_)
        link_->setKeepWindowsAlive(true);
    if (!ended())
        host_.refresh(); // the values read, also when test mode was not entered
}

bool Alignment::readRadioValues() {
    quiet_ = true;
    polls_ = kQuietPolls;
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
        mode_ = 2;
        setScriptVariables();
        if (runMode(2)) {
            bandCode_ = QString::number(vars_[5], 16).toUpper();
            quiet_ = false;
            polls_ = kPolls;
            return true;
        }
        if (ended())
            return false;
        if (attempt < kReadAttempts)
            DelayNms(15);
    }
    quiet_ = false;
    polls_ = kPolls;
    host_.warn(params_.slot(testslot::FailTitle), params_.slot(testslot::NoAnswer));
    end(1);
    return false;
}

void Alignment::takeAlignmentValues() {
    auto byte = [this](int i) { return int(quint8(image_[i])); };
    for (int item = 1; item <= kShownItems; ++item) {
        int v = image::alignmentValue(item, image::Byte(byte(image::alignmentIndex(item))));
        if (image::alignmentInverted(item) && (v < 0 || v > itemMax(item)))
            v = params_.defaults[item];
        params_.current[item] = qint16(v);
    }
}

void Alignment::setScriptVariables() {
    const int ch = channel_;
    const quint8 raw = image::alignmentByte(item_, value_);
    switch (mode_) {
    case 1:
        vars_[1] = quint8(ch);
        vars_[2] = vars_[3] = 0xFF;
        break;
    case 2:
        vars_[6] = quint8(ch);
        vars_[7] = vars_[8] = 0xFF;
        break;
    case 3:
    case 7:
    case 10:
    case 13:
    case 16:
        vars_[1] = quint8(ch);
        break;
    case 5:
        vars_[1] = quint8(ch);
        vars_[2] = itemCode(item_);
        vars_[3] = raw;
        break;
    case 6:
        vars_[1] = itemCode(item_);
        vars_[2] = raw;
        break;
    case 8:
    case 11:
    case 14:
        vars_[1] = quint8(ch);
        vars_[2] = raw;
        break;
    case 9:
    case 12:
    case 15:
        vars_[1] = raw;
        break;
    default:
        break;
    }
}

bool Alignment::runMode(int mode, bool live) {
    if (ended() || !link_ || mode < 1 || mode > kModes)
        return false;
    if (running_) {
        // A timer that fires during a wait of a run never starts a second run.
        return false;
    }
    running_ = true;
    // A live value keeps the inputs usable: keys and slider moves that arrive meanwhile
    // are kept as the value to send next (tmrComTime_Timer), not lost to a disabled window.
    if (!live) {
        ++busy_;
        host_.setBusy(true);
    }
    if (mode == 1)
        radioInTestMode_ = true; // from the first byte of mode 1 on, the radio may be in it
    // The settling pause before every run: no radio has been measured without it.
    platform::DelayNms(std::max(0, int(100 * waitScale_)));
    const RunEnd r = link_->run(params_.scripts[mode], vars_, image_, polls_);
    if (!live)
        --busy_;
    running_ = false;
    error_ = r != RunEnd::Ok;
    if (!live && busy_ == 0)
        host_.setBusy(false);
    if (ended())
        return false;
    if (mode == 18 && r == RunEnd::Ok)
        radioInTestMode_ = false;
    if (leaving_)
        return !error_; // the last attempt to leave test mode: nothing more is told or ended

    const QString title = params_.slot(testslot::FailTitle);
    auto text = [this](bool noAnswer) {
        return params_.slot(noAnswer ? testslot::NoAnswer : testslot::WrongAnswer);
    };
    switch (r) {
    case RunEnd::Ok:
    case RunEnd::ScriptFault:
        break;
    case RunEnd::NoAnswer:
    case RunEnd::WrongAnswer:
        if (!quiet_)
            failAndEnd(title, text(r == RunEnd::NoAnswer));
        break;
    case RunEnd::ReadNoAnswer:
    case RunEnd::ReadWrong:
        host_.warn(title, text(r == RunEnd::ReadNoAnswer));
        break;
    case RunEnd::WriteNoAnswer:
    case RunEnd::WriteWrong:
        failAndEnd(title, text(r == RunEnd::WriteNoAnswer));
        break;
    }
    return !error_ && !ended();
}

void Alignment::failAndEnd(const QString& title, const QString& text) {
    tmrComTime.stop();
    QString message = text;
    if (radioInTestMode_) {
        // A radio left in test mode may go on transmitting on the bench: one attempt to
        // end the adjustment and leave test mode before the program ends.
        if (leaveTestMode())
            message += QLatin1String("\n\n") + say(Text::LeftTestMode, settings_.language);
        else
            message += QLatin1String("\n\n") + say(Text::TestModeNotLeft, settings_.language);
    }
    host_.warn(title, message);
    end(1);
}

bool Alignment::leaveTestMode() {
    leaving_ = true;
    const int savedPolls = polls_;
    polls_ = kPolls;
    bool ok = true;
    if (phase_ == Phase::Adjusting) {
        showHint(QStringLiteral("Seq: %1  Exit Adjust").arg(item_));
        ok = leaveItemAdjustment();
    }
    showHint(QStringLiteral("Exit Adjust"));
    mode_ = 18;
    ok = runMode(18) && ok;
    polls_ = savedPolls;
    leaving_ = false;
    return ok;
}

// ---------------------------------------------------------------- test mode

void Alignment::cmdEnterTest_Click() {
    if (ended() || phase_ == Phase::Adjusting)
        return;
    if (!testMode_) {
        showHint(QStringLiteral("Enter Adjust"));
        mode_ = 1;
        setScriptVariables();
        if (!runMode(1))
            return;
        testMode_ = true;
        setPhase(Phase::Idle);
        return;
    }
    if (tmrComTime.isActive()) {
        tmrComTime.stop();
        tmrComTime_Timer();
        if (error_ || ended())
            return;
    }
    testMode_ = false;
    setPhase(Phase::TestOff);
}

void Alignment::selectChannel(int channel) {
    if (testMode_ || channel < 1 || channel > params_.testChNum)
        return;
    channel_ = channel;
    host_.refresh();
}

// ---------------------------------------------------------------- adjustment

int Alignment::clampToItem(int item, int v) const {
    return std::clamp(v, 0, itemMax(item));
}

int Alignment::current(int item) const {
    return item >= 1 && item <= kItems ? params_.current[item] : 0;
}

int Alignment::defaultValue(int item) const {
    return item >= 1 && item <= kItems ? params_.defaults[item] : 0;
}

void Alignment::cmdAdjust_Click() {
    if (ended() || phase_ != Phase::Idle || busy())
        return;
    showHint(QStringLiteral("Seq: %1  Enter Adjust").arg(item_));
    // A value out of the item's range (an edited file) starts at the nearest limit.
    value_ = clampToItem(item_, current(item_));
    if (!enterItemAdjustment())
        return;
    DelayNms(250);
    if (ended())
        return;
    startValue_ = value_;
    setInputValue(value_);
    setPhase(Phase::Adjusting);
    tmrComTime.start(kSendIntervalMs);
}

bool Alignment::enterItemAdjustment() {
    int start = 0;
    if (item_ >= 1 && item_ <= 6) {
        showTestTransmit(true);
        start = 5;
    } else {
        start = 8 + 3 * (item_ - 7);
    }
    mode_ = start;
    setScriptVariables();
    if (!runMode(start)) {
        if (item_ <= 6 && !ended())
            showTestTransmit(false);
        return false;
    }
    lastSent_ = value_;
    mode_ = start + 1;
    setScriptVariables();
    return true;
}

bool Alignment::leaveItemAdjustment() {
    const int stop = item_ <= 6 ? 7 : 10 + 3 * (item_ - 7);
    mode_ = stop;
    setScriptVariables();
    const bool ok = runMode(stop);
    if (item_ <= 6 && ok)
        showTestTransmit(false);
    return ok;
}

void Alignment::showTestTransmit(bool enter) {
    // The channel's own caption comes back by itself: the label is derived from the state.
    txReplaced_ = enter;
    host_.refresh();
}

void Alignment::setInputValue(int v) {
    const bool was = guard_;
    guard_ = true;
    host_.showInputs(v);
    guard_ = was;
}

void Alignment::slidAdjust_Change(int position) {
    if (guard_ || phase_ != Phase::Adjusting)
        return;
    guard_ = true;
    value_ = clampToItem(item_, position);
    host_.showInputs(value_);
    // While a value is on its way, the newest one waits: tmrComTime_Timer sends it as soon
    // as the radio has answered (a burst of keys ends with its last value in the radio).
    if (!running_)
        tmrComTime_Timer();
    guard_ = false;
}

void Alignment::updownOptAdjust_Change(int position) {
    slidAdjust_Change(position);
}

void Alignment::txtOptValue_Change(const QString& text) {
    if (guard_ || phase_ != Phase::Adjusting)
        return;
    bool numeric = false;
    const double d = text.trimmed().toDouble(&numeric);
    const int v = numeric ? int(std::clamp(d, -1e9, 1e9)) : 0;
    slidAdjust_Change(v);
}

void Alignment::tmrComTime_Timer() {
    // Values that changed while one was sent go out after it, the newest only.
    while (!ended() && !running_ && phase_ == Phase::Adjusting && value_ != lastSent_) {
        const int v = value_;
        params_.current[item_] = qint16(v);
        lastSent_ = v;
        showHint(QStringLiteral("Seq: %1  Chg Val: %2 ").arg(item_).arg(v));
        setScriptVariables();
        // The value goes to the radio first and to the file after: the radio's answer does
        // not wait for the disk.
        runMode(mode_, true);
        if (ended())
            return;
        writeCurrent(item_, v);
        host_.refresh();
        if (error_)
            return;
    }
}

void Alignment::writeCurrent(int item, int v) {
    // A failed write is told once; the value still goes to the radio, where the
    // technician sees its effect on the bench.
    const radio::Result r = writeSlot(test_, settings_.freParaFir, testslot::Current + item, v);
    if (!r.ok())
        reportWriteFailure(r);
}

void Alignment::reportWriteFailure(const radio::Result& r) {
    if (writeWarned_)
        return;
    writeWarned_ = true; // once per session, not on every slider step
    host_.warn(QStringLiteral("Notice"), r.text());
}

void Alignment::cmdOk_Click() {
    if (ended() || phase_ != Phase::Adjusting || busy())
        return;
    tmrComTime.stop();
    tmrComTime_Timer();
    if (ended())
        return;
    DelayNms(75);
    if (ended())
        return;
    showHint(QStringLiteral("Seq: %1  Exit Adjust").arg(item_));
    if (!leaveItemAdjustment()) {
        if (!ended())
            host_.refresh(); // OK and Cancel stay available
        return;
    }
    params_.current[item_] = qint16(value_);
    setPhase(Phase::Idle);
    DelayNms(75);
}

void Alignment::cmdCancel_Click() {
    if (ended() || phase_ != Phase::Adjusting || busy())
        return;
    tmrComTime.stop();
    value_ = startValue_;
    setInputValue(value_);
    setScriptVariables();
    cmdOk_Click();
}

// ---------------------------------------------------------------- grid events

void Alignment::gridClick(int row) {
    if (ended() || busy() || row < 1 || row > kShownItems)
        return;
    if (phase_ == Phase::Idle) {
        item_ = row;
        cmdAdjust_Click();
    } else if (phase_ == Phase::Adjusting && row != item_) {
        cmdOk_Click();
        if (phase_ == Phase::Idle) {
            item_ = row;
            cmdAdjust_Click();
        }
    }
}

void Alignment::gridDoubleClick(int row) {
    if (phase_ == Phase::Idle && !busy() && row >= 1 && row <= kShownItems) {
        item_ = row;
        host_.refresh();
    }
}

void Alignment::gridEnter(int row) {
    if (phase_ != Phase::Idle || busy())
        return;
    gridDoubleClick(row);
    gridClick(row);
}

void Alignment::gridMove(int row, int delta) {
    if (phase_ == Phase::Adjusting)
        return;
    const int highest = std::max(1, settings_.testItem);
    item_ = std::clamp(row + delta, 1, highest);
    host_.refresh();
}

QString Alignment::nowToDefCaption(int item) const {
    return QStringLiteral("[") + itemName(item) + QStringLiteral("]  ") +
           params_.slot(testslot::CurrentToDefault);
}

void Alignment::mnuNowToDef_Click(int item) {
    if (item < 1 || item > kShownItems)
        return;
    params_.defaults[item] = params_.current[item];
    const radio::Result r =
        writeSlot(test_, settings_.freParaFir, testslot::Default + item, current(item));
    if (!r.ok())
        host_.warn(QStringLiteral("Notice"), r.text());
    host_.refresh();
}

void Alignment::mnuAllNowToDef_Click() {
    std::vector<std::pair<int, long>> values;
    for (int i = 1; i <= settings_.testItem; ++i) {
        params_.defaults[i] = params_.current[i];
        values.emplace_back(testslot::Default + i, current(i));
    }
    const radio::Result r = writeSlots(test_, settings_.freParaFir, values);
    if (!r.ok())
        host_.warn(QStringLiteral("Notice"), r.text());
    host_.refresh();
}

// ---------------------------------------------------------------- batch write

void Alignment::cmdWriteDefOpt_Click() {
    if (ended() || phase_ != Phase::Idle || busy())
        return;
    tmrComTime.stop();
    // The block is built from column 2 after the defaults were copied into it; a value
    // that does not fit its item's range would become a wrong byte: refuse instead.
    std::array<int, kShownItems + 1> v{};
    for (int i = 1; i <= kShownItems; ++i)
        v[i] = i <= settings_.testItem ? defaultValue(i) : current(i);
    for (int i = 1; i <= kShownItems; ++i) {
        if (v[i] < 0 || v[i] > itemMax(i)) {
            host_.warn(QStringLiteral("Notice"),
                       QStringLiteral("%1 (item %2): %3 is outside 0 to %4. Nothing was written "
                                      "to the radio; correct the value first.")
                           .arg(itemName(i))
                           .arg(i)
                           .arg(v[i])
                           .arg(itemMax(i)));
            return;
        }
    }
    for (int i = image::kAlignment.first; i <= image::kAlignment.last(); ++i)
        image_[i] = char(image::kBlank);
    for (int i = 1; i <= kShownItems; ++i) {
        image_[image::alignmentIndex(i)] = char(image::alignmentByte(i, v[i]));
        if (i <= settings_.testItem)
            params_.current[i] = qint16(v[i]);
    }
    host_.refresh();
    showHint(QStringLiteral("Batch Write Default Value"));
    runMode(19);
    if (!ended())
        host_.refresh();
}

// ---------------------------------------------------------------- closing

void Alignment::closing() {
    if (ended())
        return;
    if (testMode_ && phase_ == Phase::Adjusting)
        cmdOk_Click();
    if (ended())
        return;
    tmrComTime.stop();
    tmrComTime_Timer();
    if (ended())
        return;
    showHint(QStringLiteral("Exit Adjust"));
    runMode(18);
    if (ended())
        return;
    openOrClosePort(false);
    setPhase(Phase::Ended);
}

// ---------------------------------------------------------------- helpers

void Alignment::showHint(const QString& text) {
    host_.log(script::operationLine(text));
}

void Alignment::DelayNms(int ms) {
    ++busy_;
    host_.setBusy(true);
    platform::DelayNms(std::max(0, int(ms * waitScale_)));
    if (--busy_ == 0 && !ended())
        host_.setBusy(false);
}

void Alignment::end(int exitCode) {
    if (ended())
        return;
    tmrComTime.stop();
    port_.close();
    portLock_.release();
    phase_ = Phase::Ended;
    emit phaseChanged();
    host_.endProgram(exitCode);
}

void Alignment::setPhase(Phase p) {
    phase_ = p;
    emit phaseChanged();
    host_.refresh();
}

// ---------------------------------------------------------------- labels

QList<int> Alignment::channelList() const {
    QList<int> list;
    for (int t = 1; t <= params_.testChNum; ++t)
        if (params_.channels[t].inUse())
            list << t;
    return list;
}

QString Alignment::rxLabel() const {
    const TestChannel& c = params_.channels[std::clamp(channel_, 0, kMaxTestChannels)];
    return c.inUse() ? mhzText(c.rx) : QString();
}

QString Alignment::txLabel() const {
    if (txReplaced_)
        return alignmentFrequency(bandCode_, item_);
    const TestChannel& c = params_.channels[std::clamp(channel_, 0, kMaxTestChannels)];
    return c.inUse() ? mhzText(c.tx) : QString();
}

bool Alignment::rxOver() const {
    const TestChannel& c = params_.channels[std::clamp(channel_, 0, kMaxTestChannels)];
    return c.inUse() && (c.rx < settings_.freLow || c.rx > settings_.freHigh);
}

bool Alignment::txOver() const {
    const TestChannel& c = params_.channels[std::clamp(channel_, 0, kMaxTestChannels)];
    return !txReplaced_ && c.inUse() && (c.tx < settings_.freLow || c.tx > settings_.freHigh);
}

} // namespace align
