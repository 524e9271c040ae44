#include "commun.h"

#include "config.h"
#include "image.h"
#include "joblog.h"
#include "notice.h"
#include "platform.h"
#include "texts.h"
#include "window.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
// Language-table entries of the job window.
enum Entry {
    kCommunicating = 76,
    kSuccessStatus = 77,
    kFailedBox = 79,
    kFailedStatus = 80,
    kConvertFailed = 89,
    kReadCaption = 100,
    kWriteCaption = 101,
    kWindowCaption = 102,
    kFraOne = 150,
    kInterval = 151,
    kBatchWrite = 152,
    kBatchRead = 153,
    kShowProgress = 154,
    kAutoRw = 155,
    kFraTwo = 156,
    kTimes = 157,
};

constexpr int kDefaultInterval = 2500;
constexpr int kWaitClear = 25000;

int px(int twips) {
    return platform::twipsToPixels(twips);
}

// A whole number as the text fields accept it: optional sign and digits only.
bool wholeNumber(const QString& s, long* value) {
    bool ok = false;
    const long v = s.trimmed().toLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}
} // namespace

JobWindow::JobWindow(CommunHost& host, bool autoRepeat, bool read, QWidget* parent)
    : QDialog(parent), host_(host), job_(host), autoRepeat_(autoRepeat), read_(read),
      outsideRangeAsked_(!read) {
    setObjectName(QStringLiteral("frmCommun"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildWindow();

    tmrLanuchCom.setSingleShot(true);
    tmrAutoRw.setSingleShot(true);
    tmrWaitCom.setSingleShot(true);
    tmrUnloadMe.setSingleShot(true);
    connect(&tmrLanuchCom, &QTimer::timeout, this, [this] { cmdRW_Click(); });
    connect(&tmrAutoRw, &QTimer::timeout, this, [this] { tmrLanuchCom.start(10); });
    connect(&tmrWaitCom, &QTimer::timeout, this, [this] {
        if (chkBatchRw->isChecked())
            return;
        lblComStatus->clear();
        lblComPercent->clear();
        prgCommunicate->setValue(0);
    });
    connect(&tmrUnloadMe, &QTimer::timeout, this, &JobWindow::unloadNow);
    connect(&tmrProgress, &QTimer::timeout, this, &JobWindow::showLinkProgress);

    if (!autoRepeat_) {
        fraOne->hide();
        fraTwo->move(fraTwo->x(), px(120));
        setFixedSize(px(5600), px(2400));
        // The orders written right before the link starts fail the job if this file
        // cannot be written.
        (void)handshake::writeAutoRw(false);
        tmrLanuchCom.start(10); // the job starts by itself
    } else {
        fraOne->show();
        fraTwo->move(fraTwo->x(), px(1710));
        setFixedSize(px(5600), px(4000));
        chkShowProgress->setChecked(host_.showLinkWindow());
        txtRwInterval->setText(config::read(config::setting::AutoRwInterval));
    }
}

JobWindow::~JobWindow() = default;

void JobWindow::buildWindow() {
    setWindowTitle(settings().text(kWindowCaption));
    const int w = px(5600) - px(240);
    fraOne = new QGroupBox(settings().text(kFraOne), this);
    fraOne->setObjectName(QStringLiteral("fraOne"));
    fraOne->setGeometry(px(120), px(120), w, px(1500));
    optBatchWrite = new QRadioButton(settings().text(kBatchWrite), fraOne);
    optBatchWrite->setObjectName(QStringLiteral("optBatchWrite"));
    optBatchRead = new QRadioButton(settings().text(kBatchRead), fraOne);
    optBatchRead->setObjectName(QStringLiteral("optBatchRead"));
    chkBatchRw = new QCheckBox(settings().text(kAutoRw), fraOne);
    chkBatchRw->setObjectName(QStringLiteral("chkBatchRw"));
    chkShowProgress = new QCheckBox(settings().text(kShowProgress), fraOne);
    chkShowProgress->setObjectName(QStringLiteral("chkShowProgress"));
    lblRwInterval = new QLabel(settings().text(kInterval), fraOne);
    lblRwInterval->setObjectName(QStringLiteral("lblRwInterval"));
    txtRwInterval = new QLineEdit(QString::number(kDefaultInterval), fraOne);
    txtRwInterval->setObjectName(QStringLiteral("txtRwInterval"));
    lblMs = new QLabel(QStringLiteral("ms"), fraOne);
    lblMs->setObjectName(QStringLiteral("lblMs"));
    lblTimes = new QLabel(settings().text(kTimes), fraOne);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    txtTimes = new QLineEdit(QStringLiteral("0"), fraOne);
    txtTimes->setObjectName(QStringLiteral("txtTimes"));
    const int half = w / 2;
    optBatchWrite->setGeometry(px(150), px(300), half - px(200), px(330));
    optBatchRead->setGeometry(half, px(300), half - px(200), px(330));
    chkBatchRw->setGeometry(px(150), px(680), half - px(200), px(330));
    chkShowProgress->setGeometry(half, px(680), half - px(200), px(330));
    lblRwInterval->setGeometry(px(150), px(1080), px(1300), px(300));
    txtRwInterval->setGeometry(px(1450), px(1060), px(800), px(330));
    lblMs->setGeometry(px(2300), px(1080), px(300), px(300));
    lblTimes->setGeometry(half, px(1080), px(1000), px(300));
    txtTimes->setGeometry(half + px(1050), px(1060), px(800), px(330));

    fraTwo = new QGroupBox(settings().text(kFraTwo), this);
    fraTwo->setObjectName(QStringLiteral("fraTwo"));
    fraTwo->setGeometry(px(120), px(1710), w, px(1300));
    prgCommunicate = new QProgressBar(fraTwo);
    prgCommunicate->setObjectName(QStringLiteral("prgCommunicate"));
    prgCommunicate->setTextVisible(false);
    prgCommunicate->setRange(0, 100);
    prgCommunicate->setValue(0);
    prgCommunicate->setGeometry(px(150), px(330), w - px(300), px(300));
    lblComStatus = new QLabel(fraTwo);
    lblComStatus->setObjectName(QStringLiteral("lblComStatus"));
    // Two lines: what a job waits for says what to do about it.
    lblComStatus->setWordWrap(true);
    lblComStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblComStatus->setGeometry(px(150), px(780), w - px(1500), px(500));
    lblComStatus->installEventFilter(this);
    lblComPercent = new QLabel(fraTwo);
    lblComPercent->setObjectName(QStringLiteral("lblComPercent"));
    lblComPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblComPercent->setGeometry(w - px(1300), px(750), px(1150), px(330));

    cmdRW = new QPushButton(this);
    cmdRW->setObjectName(QStringLiteral("cmdRW"));
    cmdRW->setGeometry((px(5600) - px(1500)) / 2, px(1500), px(1500), px(400));
    // Stops a running transfer safely (through the link, never by killing it).
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setText(say(Text::Cancel, settings().language));
    cmdCancel->setGeometry((px(5600) + px(1500)) / 2 + px(120), px(1500), px(1200), px(400));
    cmdCancel->setEnabled(false);
    // The button sits under the frame that is visible.
    setDirection(read_);
    (read_ ? optBatchRead : optBatchWrite)->setChecked(true);

    QFont f = font();
    if (!settings().font.isEmpty())
        f.setFamily(settings().font);
    setFont(f);
    for (QWidget* c : findChildren<QWidget*>())
        c->setFont(f);

    connect(cmdRW, &QPushButton::clicked, this, [this] { cmdRW_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(optBatchRead, &QRadioButton::clicked, this, [this] {
        setDirection(true);
        txtTimes->setText(QStringLiteral("0"));
    });
    connect(optBatchWrite, &QRadioButton::clicked, this, [this] {
        setDirection(false);
        txtTimes->setText(QStringLiteral("0"));
    });
    connect(chkBatchRw, &QCheckBox::clicked, this, &JobWindow::chkBatchRw_Click);
    connect(chkShowProgress, &QCheckBox::toggled, this,
            [this](bool on) { host_.showLinkWindow() = on; });
    // The interval is checked when editing ends: a per-keystroke correction would turn an
    // emptied field into the default and append what is typed next to it.
    connect(txtRwInterval, &QLineEdit::editingFinished, this, &JobWindow::txtRwInterval_LostFocus);
    connect(txtTimes, &QLineEdit::textChanged, this, &JobWindow::txtTimes_Change);
}

void JobWindow::setDirection(bool read) {
    read_ = read;
    cmdRW->setText(settings().text(read ? kReadCaption : kWriteCaption));
    if (autoRepeat_)
        cmdRW->move(cmdRW->x(), px(1710) + px(1300) + px(120));
    else
        cmdRW->move(cmdRW->x(), px(120) + px(1300) + px(100));
    if (cmdCancel)
        cmdCancel->move(cmdCancel->x(), cmdRW->y());
}

QString JobWindow::failedText() const {
    return say(Text::CommFailed, settings().language);
}
QString JobWindow::successText() const {
    return say(Text::CommSucceeded, settings().language);
}
QString JobWindow::cancelledText() const {
    return say(Text::CommCancelled, settings().language);
}
QString JobWindow::waitText() const {
    return say(Text::PleaseWait, settings().language);
}
QString JobWindow::waitingRadioText() const {
    return say(Text::WaitingForRadio, settings().language);
}
QString JobWindow::waitingWindowText() const {
    return say(Text::WaitingForCommWindow, settings().language);
}
QString JobWindow::notWrittenText(radio::Language language) {
    return say(Text::NotWrittenAsChosen, language);
}
QString JobWindow::nothingToChangeText(radio::Language language) {
    return say(Text::NotWrittenSameData, language);
}
QString JobWindow::stoppedText() const {
    return say(Text::CommStopped, settings().language);
}

// ---------------------------------------------------------------- one job

void JobWindow::cmdRW_Click() {
    if (linkRunning_ || inInterval_ || !cmdRW->isEnabled())
        return; // a job or an interval runs
    job_.takeSettings();
    emit jobStarting();
    cmdRW->setEnabled(false);
    optBatchWrite->setEnabled(false);
    optBatchRead->setEnabled(false);
    notice::showStatus(lblComStatus, waitText(), notice::Tone::Busy);
    cancelled_ = declined_ = nothingToChange_ = linkRan_ = noRadio_ = false;
    jobImage_.clear();
    radioBefore_.clear();
    readBackup_.clear();
    failure_.clear();

    const bool read = read_;
    if (read) {
        outsideRangeAsked_ = false;
    } else if (!outsideRangeAsked_) {
        if (!host_.outsideRangeConfirmed()) {
            notice::showStatus(lblComStatus, notWrittenText(settings().language),
                               notice::Tone::Neutral);
            cmdRW->setEnabled(true);
            optBatchWrite->setEnabled(true);
            optBatchRead->setEnabled(true);
            return;
        }
        outsideRangeAsked_ = true;
    }
    if (read)
        runRead();
    else
        runWrite();
    if (closedForPort_)
        return; // OpenCom closed the window and opened the port dialog
    logJob(read);
    emit jobFinished();

    if (!autoRepeat_) {
        platform::DelayNms(read ? 50 : 500);
        cmdRW->setEnabled(true);
        tmrUnloadMe.start(1);
        return;
    }
    autoCycle();
    cmdRW->setEnabled(true);
    optBatchWrite->setEnabled(true);
    optBatchRead->setEnabled(true);
}

radio::Result JobWindow::takeJobLocks() {
    const QString me = QStringLiteral("PROGMAIN");
    const int port = settings().params.port;
    const QString device = platform::serialPortDevice(port);
    if (!portLock_.held() && !portLock_.tryTake(joblock::portLockPath(device), me))
        return joblock::portBusy(port, device, portLock_.holder());
    if (!filesLock_.held()) {
        waitingForFiles_ = true;
        cmdCancel->setEnabled(true);
        const bool taken = filesLock_.take(
            joblock::lockPath(joblock::Files::Link),
            [this](const joblock::Holder& h) {
                const QString t = joblock::waitingText(h);
                notice::showStatus(lblComStatus, t, notice::Tone::Busy);
                emit statusNotice(t);
            },
            [this] { return cancelled_; }, -1, 100, me);
        waitingForFiles_ = false;
        cmdCancel->setEnabled(false);
        if (!taken)
            return radio::Result::failure(QString()); // cancelled: nothing was sent
        notice::showStatus(lblComStatus, waitText(), notice::Tone::Busy);
    }
    // Written only now that the files are this job's: a series' AutoRw must never reach
    // another program's link.
    if (autoRepeat_ && chkBatchRw->isChecked())
        (void)handshake::writeAutoRw(true);
    return {};
}

void JobWindow::releaseJobLocks() {
    filesLock_.release();
    portLock_.release();
}

void JobWindow::runRead() {
    emit statusNotice(settings().text(kCommunicating));
    done_ = error_ = false;
    waited_ = handshake::Waiting::Nothing;
    if (radio::Result r = takeJobLocks(); !r) {
        done_ = true;
        finishRead(r, QByteArray());
        return;
    }
    if (!host_.OpenCom(*this))
        return; // OpenCom has told the user
    host_.releasePort();
    radio::Result r = runLinkAndWait(true);
    QByteArray fresh;
    if (r)
        r = job_.collectRead(&fresh);
    // The radio's image is kept whatever becomes of it in the editor; a backup that
    // cannot be stored is told but costs the user nothing of the read.
    if (r) {
        jobImage_ = fresh;
        emit radioRead(fresh, autoRepeat_);
        if (const radio::Result b = host_.keepBackup(fresh, QStringLiteral("read"), &readBackup_);
            !b)
            host_.warn(b.text());
    }
    finishRead(r, fresh);
}

void JobWindow::runWrite() {
    emit statusNotice(settings().text(kCommunicating));
    done_ = error_ = false;
    waited_ = handshake::Waiting::Nothing;
    if (radio::Result r = takeJobLocks(); !r) {
        done_ = error_ = true;
        if (cancelled_) {
            // Cancelled while another job had the files: nothing was sent.
            notice::showStatus(lblComStatus, cancelledText(), notice::Tone::Neutral);
            emit statusNotice(cancelledText());
        } else {
            finishWrite(r);
        }
        return;
    }
    if (!host_.OpenCom(*this)) {
        done_ = error_ = true;
        return;
    }
    host_.releasePort();
    prewriteBackup_.clear();
    writeStarted_ = false;
    // The backup of a write is what this radio holds, read from it in this job before any
    // write frame: in a series every radio is another one, and an image read earlier
    // would be kept under a name that says it is this radio's.
    QByteArray before;
    // A failed conversion, image file or data check stops the job before any traffic.
    radio::Result r = job_.convertForWrite();
    if (r && settings().readBeforeWrite) {
        r = runLinkAndWait(true);
        if (r)
            r = job_.collectRead(&before);
        if (r) {
            radioBefore_ = before;
            emit radioRead(before, autoRepeat_);
        }
    }
    if (r)
        r = job_.stageWrite();
    if (r && !before.isEmpty())
        r = host_.keepBackup(before, QStringLiteral("write"), &prewriteBackup_);
    if (r)
        r = confirmWrite(before);
    if (r)
        r = writeWithChecks();
    // A write frame may have gone out: the radio holds the data only when the write
    // succeeded.
    if (writeStarted_) {
        jobImage_ = host_.image();
        emit radioWritten(bool(r), autoRepeat_);
    } else if (nothingToChange_) {
        jobImage_ = host_.image(); // what the radio holds, but for the programming date
    }
    done_ = true;
    error_ = !r;
    finishWrite(r);
}

radio::Result JobWindow::confirmWrite(const QByteArray& before) {
    switch (host_.previewWrite(before, autoRepeat_)) {
    case WriteChoice::Write:
        return {};
    case WriteChoice::Cancel:
        // Cancel ends a series too: the user stopped before this radio.
        if (autoRepeat_ && chkBatchRw->isChecked())
            chkBatchRw->setChecked(false);
        break;
    case WriteChoice::NothingToChange:
        nothingToChange_ = true;
        break;
    }
    declined_ = true;
    return radio::Result::failure(QString());
}

radio::Result JobWindow::writeWithChecks() {
    job_.verify = settings().verifyAfterWrite;
    job_.rangeChange = false;
    for (;;) {
        writeStarted_ = true;
        const radio::Result r = runLinkAndWait(false);
        if (r || cancelled_)
            return r;
        const jobs::Outcome& o = job_.outcome();
        // The link wrote nothing: the radio holds another range than the data.
        if (o.refused && !job_.rangeChange) {
            if (!host_.ask(rangeQuestion())) {
                declined_ = true;
                return r;
            }
            job_.rangeChange = true;
            continue;
        }
        // Written, but the read-back differs: never reported as success.
        if (!o.written || o.verifyDiff.isEmpty())
            return r;
        const radio::Result what = jobs::explain(o, outcomeContext());
        if (host_.ask(what.what() + QLatin1Char('\n') + say(Text::WriteAgain, settings().language)))
            continue;
        return what;
    }
}

jobs::Context JobWindow::outcomeContext() const {
    jobs::Context c;
    c.language = settings().language;
    c.backup = prewriteBackup_;
    c.rangeName = [this](int code) { return settings().rangeName(code); };
    c.restoreHow = say(Text::RestoreBackupMenuPath, settings().language);
    return c;
}

QString JobWindow::rangeQuestion() const {
    const jobs::Outcome& o = job_.outcome();
    const QString data = settings().rangeName(o.dataRange);
    return jobs::rangeStatement(o, outcomeContext()) + QLatin1Char('\n') +
           (say(Text::WriteChangesRange, settings().language).arg(data));
}

QString JobWindow::failureBox(const radio::Result& why) const {
    // A cause found outside the radio and the line (the link program, the data folder,
    // another program on the port) stands; otherwise the job's outcome says what happened.
    if (!why.what().isEmpty())
        return withCause(kFailedBox, why);
    return withCause(kFailedBox, jobs::explain(job_.outcome(), outcomeContext()));
}

radio::Result JobWindow::runLinkAndWait(bool read) {
    const bool percent = settings().percentProgress;
    prgCommunicate->setRange(0, percent ? 100 : 50);
    progressStep_ = percent ? 5 : 10;
    linkRunning_ = true;
    linkRan_ = true;
    cmdCancel->setEnabled(true);
    tmrProgress.start(progressStep_);
    const radio::Result r = job_.runLink(read, host_.showLinkWindow());
    tmrProgress.stop();
    waited_ = handshake::readWaiting();
    cmdCancel->setEnabled(false);
    done_ = true;
    error_ = !r;
    linkRunning_ = false;
    return r;
}

QString JobWindow::withCause(int entry, const radio::Result& why) const {
    return why.text().isEmpty() ? settings().text(entry)
                                : settings().text(entry) + QLatin1Char('\n') + why.text();
}

void JobWindow::showLinkProgress() {
    if (settings().percentProgress) {
        const int p = std::clamp(handshake::readPercent(), 0, 100);
        lblComPercent->setText(QString::number(p) + QStringLiteral(" %"));
        prgCommunicate->setValue(prgCommunicate->maximum() * p / 100);
    } else {
        const int v = prgCommunicate->value() + 1;
        prgCommunicate->setValue(v >= prgCommunicate->maximum() ? 0 : v);
    }
    // Only these jobs can wait for something other than the line: a series for its next
    // radio, a visible link for "Auto Close".
    if (autoRepeat_ || host_.showLinkWindow()) {
        switch (handshake::readWaiting()) {
        case handshake::Waiting::Radio:
            lblComStatus->setText(waitingRadioText());
            break;
        case handshake::Waiting::Window:
            lblComStatus->setText(waitingWindowText());
            break;
        case handshake::Waiting::Nothing:
            lblComStatus->setText(waitText());
            break;
        }
    }
}

bool JobWindow::seriesEndedWithoutRadio() {
    if (!autoRepeat_ || waited_ != handshake::Waiting::Radio)
        return false;
    noRadio_ = true;
    // No radio answered, so nothing was read or written: the user stopped the series (its
    // box unticked, Cancel) or the link's time ran out and the series goes on waiting.
    error_ = true;
    const bool stopped = cancelled_ || !chkBatchRw->isChecked();
    const QString t = stopped ? stoppedText() : waitingRadioText();
    lblComStatus->setText(t);
    emit statusNotice(t);
    return true;
}

void JobWindow::addSuccess() {
    long n = 0;
    wholeNumber(txtTimes->text(), &n);
    txtTimes->setText(QString::number(n + 1));
}

void JobWindow::finishRead(const radio::Result& linked, const QByteArray& fresh) {
    auto fail = [this](const QString& box) {
        error_ = true;
        failure_ = box;
        notice::showStatus(lblComStatus, failedText(), notice::Tone::Failure);
        if (!autoRepeat_)
            host_.warn(box);
        emit statusNotice(settings().text(kFailedStatus));
    };
    if (!linked && seriesEndedWithoutRadio())
        return;
    if (!linked && cancelled_) {
        // Nothing of the radio reached the editor; the user asked for it: no box.
        error_ = true;
        notice::showStatus(lblComStatus, cancelledText(), notice::Tone::Neutral);
        emit statusNotice(cancelledText());
        return;
    }
    if (!linked) {
        fail(failureBox(linked));
        return;
    }
    if (readSink_) {
        // A read for a comparison: the editor keeps what it has.
        *readSink_ = fresh;
        notice::showStatus(lblComStatus, successText(), notice::Tone::Success);
        prgCommunicate->setValue(prgCommunicate->maximum());
        emit statusNotice(settings().text(kSuccessStatus));
        return;
    }
    if (const radio::Result r = job_.applyRead(fresh); !r) {
        fail(withCause(kConvertFailed, r));
        return;
    }
    // The success texts follow the display refresh: a range change there sets the
    // whole interface again and would wipe them.
    notice::showStatus(lblComStatus, successText(), notice::Tone::Success);
    prgCommunicate->setValue(prgCommunicate->maximum());
    emit statusNotice(settings().text(kSuccessStatus));
    emit statusFileChanged();
    addSuccess();
    emit readSucceeded();
}

void JobWindow::finishWrite(const radio::Result& r) {
    if (!r && seriesEndedWithoutRadio())
        return;
    if (!r && cancelled_) {
        notice::showStatus(lblComStatus, cancelledText(), notice::Tone::Neutral);
        emit statusNotice(cancelledText());
        // Also in a series: the radio may be partly written and the user must know.
        // Cancelled while the radio was still being read, nothing was written.
        if (writeStarted_) {
            failure_ = jobs::explain(job_.outcome(), outcomeContext()).text();
            host_.warn(failure_);
        }
        return;
    }
    if (!r && declined_) {
        // Nothing failed: the user chose not to write, or there was nothing to write.
        const QString t = nothingToChange_ ? nothingToChangeText(settings().language)
                                           : notWrittenText(settings().language);
        failure_ = t;
        notice::showStatus(lblComStatus, t, notice::Tone::Neutral);
        emit statusNotice(t);
        return;
    }
    if (!r) {
        notice::showStatus(lblComStatus, failedText(), notice::Tone::Failure);
        emit statusNotice(settings().text(kFailedStatus));
        failure_ = failureBox(r);
        // A write that broke off half-way is told also in a series, as a cancelled one.
        const bool partly = r.what().isEmpty() && job_.outcome().partlyWritten();
        if ((!autoRepeat_ || partly) && !declined_)
            host_.warn(failure_);
        return;
    }
    notice::showStatus(lblComStatus, successText(), notice::Tone::Success);
    prgCommunicate->setValue(prgCommunicate->maximum());
    emit statusNotice(settings().text(kSuccessStatus));
    addSuccess();
    emit writeSucceeded();
}

void JobWindow::logJob(bool read) {
    // Only jobs that reached the link: a series' turn without a radio is none.
    if (!linkRan_ || noRadio_)
        return;
    QString kind = QLatin1String(read ? "read" : "write");
    if (autoRepeat_)
        kind.prepend(QLatin1String("series-"));
    // A write's line is the data it sent; one that sent nothing names the radio it read.
    const QByteArray& image = read || !jobImage_.isEmpty() ? jobImage_ : radioBefore_;
    joblog::Entry e =
        joblog::fromOutcome(job_.outcome(), QStringLiteral("PROGMAIN"), kind, jobImage_);
    if (e.range.isEmpty())
        e.range = joblog::rangeOf(image);
    e.version = joblog::versionOf(read ? jobImage_ : radioBefore_);
    e.backup = read ? readBackup_ : prewriteBackup_;
    // A radio that already held the data has it: the line proves that as a write would.
    e.result =
        QLatin1String(!error_ || nothingToChange_
                          ? joblog::kOk
                          : (cancelled_ || declined_ ? joblog::kCancelled : joblog::kFailed));
    if (error_)
        e.detail = failure_;
    if (const radio::Result w = joblog::append(e); !w && !logWarned_) {
        logWarned_ = true;
        host_.warn(w.text());
    }
}

// ---------------------------------------------------------------- auto repeat

void JobWindow::autoCycle() {
    if (chkBatchRw->isChecked()) {
        inInterval_ = true;
        long ms = kDefaultInterval;
        wholeNumber(txtRwInterval->text(), &ms);
        platform::DelayNms(int(std::max(0L, ms)));
        inInterval_ = false;
        if (chkBatchRw->isChecked()) {
            (void)handshake::writeAutoRw(true);
            tmrAutoRw.start(10);
            return;
        }
    }
    tmrWaitCom.start(kWaitClear);
    (void)handshake::writeAutoRw(false);
    // The series is over: the files and the port are free for other programs' jobs.
    releaseJobLocks();
}

void JobWindow::chkBatchRw_Click(bool checked) {
    if (checked) {
        if (linkRunning_ || inInterval_ || !cmdRW->isEnabled())
            return;
        tmrWaitCom.stop();
        // The job writes AutoRw once the shared files are its own.
        if (filesLock_.held())
            (void)handshake::writeAutoRw(true);
        tmrLanuchCom.start(10);
    } else {
        tmrWaitCom.start(kWaitClear);
        (void)handshake::writeAutoRw(false);
    }
}

// ---------------------------------------------------------------- text fields

void JobWindow::txtRwInterval_LostFocus() {
    long v = 0;
    wholeNumber(txtRwInterval->text(), &v);
    editing_ = true;
    txtRwInterval->setText(QString::number(v >= 100 ? v : kDefaultInterval));
    editing_ = false;
    config::writeSetting("AutoRwInterval", txtRwInterval->text());
}

void JobWindow::txtTimes_Change() {
    if (editing_)
        return;
    editing_ = true;
    long v = 0;
    if (!wholeNumber(txtTimes->text(), &v) || v > 9998)
        txtTimes->setText(QStringLiteral("0"));
    txtTimes->setCursorPosition(int(txtTimes->text().size()));
    if (isVisible())
        chkBatchRw->setFocus();
    editing_ = false;
}

// ---------------------------------------------------------------- closing

bool JobWindow::canClose() const {
    return !linkRunning_ && cmdRW->isEnabled() && !chkBatchRw->isChecked();
}

void JobWindow::cmdCancel_Click() {
    if ((!linkRunning_ && !waitingForFiles_) || cancelled_)
        return;
    cancelled_ = true;
    // A series ends with the job under way.
    if (autoRepeat_ && chkBatchRw->isChecked())
        chkBatchRw->setChecked(false);
    if (waitingForFiles_)
        return; // the files are another job's: nothing of ours to stop there
    (void)handshake::writeAutoRw(false);
    (void)handshake::writeCancel(true);
}

void JobWindow::reject() {
    // Escape and closing the window stop a running transfer the safe way.
    if (linkRunning_ || waitingForFiles_) {
        cmdCancel_Click();
        return;
    }
    if (!canClose())
        return;
    closePath();
    QDialog::reject();
}

void JobWindow::closePath() {
    if (autoRepeat_)
        host_.showLinkWindow() = false;
    // The job keys are cleaned only while no other program's job has the files.
    if (filesLock_.tryTake(joblock::lockPath(joblock::Files::Link), QStringLiteral("PROGMAIN"))) {
        (void)handshake::DelFile(); // the next job writes every key again
        if (autoRepeat_)
            (void)handshake::writeAutoRw(false); // no series runs without this window
    }
    releaseJobLocks();
    emit closing();
}

void JobWindow::unloadNow() {
    reject();
}

void JobWindow::closeForPortDialog() {
    closedForPort_ = true;
    tmrLanuchCom.stop();
    tmrAutoRw.stop();
    // Every way the window closes cleans up the same way.
    closePath();
    QDialog::done(QDialog::Rejected);
}

bool JobWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lblComStatus && e->type() == QEvent::MouseButtonDblClick) {
        host_.showLinkWindow() = !host_.showLinkWindow();
        if (autoRepeat_)
            chkShowProgress->setChecked(host_.showLinkWindow());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace progmain
