#include "commun.h"

#include "config.h"
#include "image.h"
#include "platform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace progmain {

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

frmCommun::frmCommun(CommunHost& host, bool autoRepeat, bool read, QWidget* parent)
    : QDialog(parent), host_(host), job_(host), autoRepeat_(autoRepeat), read_(read) {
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
    connect(&tmrUnloadMe, &QTimer::timeout, this, &frmCommun::unloadNow);
    connect(&tmrProgress, &QTimer::timeout, this, &frmCommun::ShowProgAmin);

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

frmCommun::~frmCommun() = default;

void frmCommun::buildWindow() {
    setWindowTitle(host_.text(kWindowCaption));
    const int w = px(5600) - px(240);
    fraOne = new QGroupBox(host_.text(kFraOne), this);
    fraOne->setObjectName(QStringLiteral("fraOne"));
    fraOne->setGeometry(px(120), px(120), w, px(1500));
    optBatchWrite = new QRadioButton(host_.text(kBatchWrite), fraOne);
    optBatchWrite->setObjectName(QStringLiteral("optBatchWrite"));
    optBatchRead = new QRadioButton(host_.text(kBatchRead), fraOne);
    optBatchRead->setObjectName(QStringLiteral("optBatchRead"));
    chkBatchRw = new QCheckBox(host_.text(kAutoRw), fraOne);
    chkBatchRw->setObjectName(QStringLiteral("chkBatchRw"));
    chkShowProgress = new QCheckBox(host_.text(kShowProgress), fraOne);
    chkShowProgress->setObjectName(QStringLiteral("chkShowProgress"));
    lblRwInterval = new QLabel(host_.text(kInterval), fraOne);
    lblRwInterval->setObjectName(QStringLiteral("lblRwInterval"));
    txtRwInterval = new QLineEdit(QString::number(kDefaultInterval), fraOne);
    txtRwInterval->setObjectName(QStringLiteral("txtRwInterval"));
    lblMs = new QLabel(QStringLiteral("ms"), fraOne);
    lblMs->setObjectName(QStringLiteral("lblMs"));
    lblTimes = new QLabel(host_.text(kTimes), fraOne);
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

    fraTwo = new QGroupBox(host_.text(kFraTwo), this);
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
    lblComStatus->setGeometry(px(150), px(750), w - px(1500), px(330));
    lblComStatus->installEventFilter(this);
    lblComPercent = new QLabel(fraTwo);
    lblComPercent->setObjectName(QStringLiteral("lblComPercent"));
    lblComPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblComPercent->setGeometry(w - px(1300), px(750), px(1150), px(330));

    cmdRW = new QPushButton(this);
    cmdRW->setObjectName(QStringLiteral("cmdRW"));
    cmdRW->setGeometry((px(5600) - px(1500)) / 2, px(1500), px(1500), px(400));
    // The button sits under the frame that is visible.
    setDirection(read_);
    (read_ ? optBatchRead : optBatchWrite)->setChecked(true);

    QFont f = font();
    if (!host_.font().isEmpty())
        f.setFamily(host_.font());
    setFont(f);
    for (QWidget* c : findChildren<QWidget*>())
        c->setFont(f);

    connect(cmdRW, &QPushButton::clicked, this, [this] { cmdRW_Click(); });
    connect(optBatchRead, &QRadioButton::clicked, this, [this] {
        setDirection(true);
        txtTimes->setText(QStringLiteral("0"));
    });
    connect(optBatchWrite, &QRadioButton::clicked, this, [this] {
        setDirection(false);
        txtTimes->setText(QStringLiteral("0"));
    });
    connect(chkBatchRw, &QCheckBox::clicked, this, &frmCommun::chkBatchRw_Click);
    connect(chkShowProgress, &QCheckBox::toggled, this,
            [this](bool on) { host_.showLinkWindow() = on; });
    connect(txtRwInterval, &QLineEdit::textChanged, this, &frmCommun::txtRwInterval_Change);
    connect(txtRwInterval, &QLineEdit::editingFinished, this, &frmCommun::txtRwInterval_LostFocus);
    connect(txtTimes, &QLineEdit::textChanged, this, &frmCommun::txtTimes_Change);
}

void frmCommun::setDirection(bool read) {
    read_ = read;
    cmdRW->setText(host_.text(read ? kReadCaption : kWriteCaption));
    if (autoRepeat_)
        cmdRW->move(cmdRW->x(), px(1710) + px(1300) + px(120));
    else
        cmdRW->move(cmdRW->x(), px(120) + px(1300) + px(100));
}

QString frmCommun::failedText() const {
    return host_.language() == 1 ? QStringLiteral("通信失败")
                                 : QStringLiteral("Communication Failed");
}
QString frmCommun::successText() const {
    return host_.language() == 1 ? QStringLiteral("通信成功")
                                 : QStringLiteral("Communication Successful");
}
QString frmCommun::waitText() const {
    return host_.language() == 1 ? QStringLiteral("请等待......")
                                 : QStringLiteral("Please Wait......");
}

// ---------------------------------------------------------------- one job

void frmCommun::cmdRW_Click() {
    if (linkRunning_ || inInterval_ || !cmdRW->isEnabled())
        return; // a job or an interval runs
    host_.stopStatusNote();
    cmdRW->setEnabled(false);
    optBatchWrite->setEnabled(false);
    optBatchRead->setEnabled(false);
    lblComStatus->setStyleSheet(QStringLiteral("color: red"));
    lblComStatus->setText(waitText());

    const bool read = read_;
    if (read)
        ReadFre();
    else
        WriteFre();
    if (closedForPort_)
        return; // OpenCom closed the window and opened the port dialog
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

void frmCommun::ReadFre() {
    host_.setStatusNotice(host_.text(kCommunicating));
    done_ = error_ = false;
    if (!host_.OpenCom(*this))
        return; // OpenCom has told the user
    host_.releasePort();
    radio::Result r = LaunchWaitExe();
    QByteArray fresh;
    if (r)
        r = job_.collectRead(&fresh);
    ReadDoneSolve(r, fresh);
}

void frmCommun::WriteFre() {
    host_.setStatusNotice(host_.text(kCommunicating));
    done_ = error_ = false;
    if (!host_.OpenCom(*this)) {
        done_ = error_ = true;
        return;
    }
    host_.releasePort();
    // A failed conversion or image file stops the job before any traffic.
    radio::Result r = job_.prepareWrite();
    if (r)
        r = LaunchWaitExe();
    done_ = true;
    error_ = !r;
    WriteDoneSolve(r);
}

radio::Result frmCommun::LaunchWaitExe() {
    const bool percent = host_.factComProgress() == QLatin1String("yes");
    prgCommunicate->setRange(0, percent ? 100 : 50);
    progressStep_ = percent ? 5 : 10;
    linkRunning_ = true;
    tmrProgress.start(progressStep_);
    const radio::Result r = job_.runLink(read_, host_.showLinkWindow());
    tmrProgress.stop();
    done_ = true;
    error_ = !r;
    linkRunning_ = false;
    return r;
}

QString frmCommun::withCause(int entry, const radio::Result& why) const {
    return why.text().isEmpty() ? host_.text(entry)
                                : host_.text(entry) + QLatin1Char('\n') + why.text();
}

void frmCommun::ShowProgAmin() {
    if (host_.factComProgress() == QLatin1String("yes")) {
        const int p = std::clamp(handshake::readPercent(), 0, 100);
        lblComPercent->setText(QString::number(p) + QStringLiteral(" %"));
        prgCommunicate->setValue(prgCommunicate->maximum() * p / 100);
    } else {
        const int v = prgCommunicate->value() + 1;
        prgCommunicate->setValue(v >= prgCommunicate->maximum() ? 0 : v);
    }
}

void frmCommun::addSuccess() {
    long n = 0;
    wholeNumber(txtTimes->text(), &n);
    txtTimes->setText(QString::number(n + 1));
}

void frmCommun::ReadDoneSolve(const radio::Result& linked, const QByteArray& fresh) {
    auto fail = [this](const QString& box) {
        error_ = true;
        lblComStatus->setText(failedText());
        if (!autoRepeat_)
            host_.warn(box);
        host_.setStatusNotice(host_.text(kFailedStatus));
    };
    if (!linked) {
        fail(withCause(kFailedBox, linked));
        return;
    }
    if (const radio::Result r = job_.applyRead(fresh); !r) {
        fail(withCause(kConvertFailed, r));
        return;
    }
    // The success texts follow the display refresh: a range change there sets the
    // whole interface again and would wipe them.
    lblComStatus->setText(successText());
    prgCommunicate->setValue(prgCommunicate->maximum());
    host_.setStatusNotice(host_.text(kSuccessStatus));
    host_.showStatusFile();
    addSuccess();
    host_.readSucceeded();
}

void frmCommun::WriteDoneSolve(const radio::Result& r) {
    if (!r) {
        lblComStatus->setText(failedText());
        host_.setStatusNotice(host_.text(kFailedStatus));
        if (!autoRepeat_)
            host_.warn(withCause(kFailedBox, r));
        return;
    }
    lblComStatus->setText(successText());
    prgCommunicate->setValue(prgCommunicate->maximum());
    host_.setStatusNotice(host_.text(kSuccessStatus));
    addSuccess();
    host_.writeSucceeded();
}

// ---------------------------------------------------------------- auto repeat

void frmCommun::autoCycle() {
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
}

void frmCommun::chkBatchRw_Click(bool checked) {
    if (checked) {
        if (linkRunning_ || inInterval_ || !cmdRW->isEnabled())
            return;
        tmrWaitCom.stop();
        (void)handshake::writeAutoRw(true);
        tmrLanuchCom.start(10);
    } else {
        tmrWaitCom.start(kWaitClear);
        (void)handshake::writeAutoRw(false);
    }
}

// ---------------------------------------------------------------- text fields

void frmCommun::txtRwInterval_Change() {
    if (editing_)
        return;
    editing_ = true;
    const QString t = txtRwInterval->text();
    if (t.isEmpty() || !wholeNumber(t, nullptr))
        txtRwInterval->setText(QString::number(kDefaultInterval));
    txtRwInterval->setCursorPosition(int(txtRwInterval->text().size()));
    config::writeSetting("AutoRwInterval", txtRwInterval->text());
    editing_ = false;
}

void frmCommun::txtRwInterval_LostFocus() {
    long v = 0;
    wholeNumber(txtRwInterval->text(), &v);
    editing_ = true;
    txtRwInterval->setText(QString::number(v >= 100 ? v : kDefaultInterval));
    editing_ = false;
    config::writeSetting("AutoRwInterval", txtRwInterval->text());
}

void frmCommun::txtTimes_Change() {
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

bool frmCommun::canClose() const {
    return !linkRunning_ && cmdRW->isEnabled() && !chkBatchRw->isChecked();
}

void frmCommun::reject() {
    if (!canClose())
        return;
    if (autoRepeat_)
        host_.showLinkWindow() = false;
    (void)handshake::DelFile(); // the next job writes every key again
    host_.ComEndInit();
    QDialog::reject();
}

void frmCommun::unloadNow() {
    reject();
}

void frmCommun::closeForPortDialog() {
    closedForPort_ = true;
    tmrLanuchCom.stop();
    QDialog::done(QDialog::Rejected);
}

bool frmCommun::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lblComStatus && e->type() == QEvent::MouseButtonDblClick) {
        host_.showLinkWindow() = !host_.showLinkWindow();
        if (autoRepeat_)
            chkShowProgress->setChecked(host_.showLinkWindow());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace progmain
