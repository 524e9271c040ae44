/*
 * Version reader window. The constructor reads language, port and font from the configuration,
 * then a single-shot timer starts a read as if the button were clicked. A read holds the job
 * locks, prepares the command file for version mode, launches the communication program and waits
 * for it. It then reads the result and the transfer file, shows the decoded version and dates, and
 * appends a job log entry. busy_ blocks a second read and closing the window while a read runs,
 * and readDone reports each read that ran.
 */
#include "mcut.h"

#include "config.h"
#include "image.h"
#include "ini.h"
#include "joblock.h"
#include "joblog.h"
#include "notice.h"
#include "ocomfiles.h"
#include "platform.h"
#include "texts.h"
#include "window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace mcut {

using radio::say;
using radio::Text;

Facts decode(const QByteArray& transfer, radio::Language language) {
    // Bytes past the end of the transfer read as 0. A short file therefore shows version "0.0" and
    // dates "2000.0.0" rather than an unknown text.
    auto at = [&](int index) { return index < transfer.size() ? quint8(transfer[index]) : 0; };
    Facts f;
    const int a = at(image::kMcuVersionMajor), b = at(image::kMcuVersionMinor);
    // Example: a=1 and b=5 give "1.5"; any byte of 10 or more, such as 0xFF in blank memory, gives
    // the unknown text.
    f.version = (a >= 10 || b >= 10) ? say(Text::UnknownVersion, language)
                                     : QStringLiteral("%1.%2").arg(a).arg(b);
    // Plain numbers, not BCD; the year is 2000 to 2050. Month 0 and day 0 are shown as
    // they are.
    auto date = [&](int first) {
        const int y = at(first), m = at(first + 1), d = at(first + 2);
        if (y > 50 || m > 12 || d > 31)
            return say(Text::UnknownTime, language);
        // Example: y=7, m=3, d=15 gives "2007.3.15"; only the year is padded to two digits.
        return QStringLiteral("20%1.%2.%3").arg(y, 2, 10, QLatin1Char('0')).arg(m).arg(d);
    };
    f.mcuTime = date(image::kMcuDate);
    f.lastTime = date(image::kProgDate.first);
    return f;
}

VersionReaderWindow::VersionReaderWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    fraOne = new QGroupBox(this);
    fraOne->setObjectName("fraOne");
    auto label = [this](const char* name) {
        auto* l = new QLabel(fraOne);
        l->setObjectName(name);
        return l;
    };
    lblMcuVer = label("lblMcuVer");
    lblVer = label("lblVer");
    lblProgTime = label("lblProgTime");
    lblTime = label("lblTime");
    lblLastPcWrite = label("lblLastPcWrite");
    lblLastPcTime = label("lblLastPcTime");
    lblVerStatus = new QLabel(this);
    lblVerStatus->setObjectName("lblVerStatus");
    // The filter routes a double-click on the status label to lblVerStatus_DblClick through
    // eventFilter.
    lblVerStatus->installEventFilter(this);
    cmdReadVer = new QPushButton(this);
    cmdReadVer->setObjectName("cmdReadVer");

    auto* grid = new QGridLayout(fraOne);
    grid->addWidget(lblMcuVer, 0, 0);
    grid->addWidget(lblVer, 0, 1);
    grid->addWidget(lblProgTime, 1, 0);
    grid->addWidget(lblTime, 1, 1);
    grid->addWidget(lblLastPcWrite, 2, 0);
    grid->addWidget(lblLastPcTime, 2, 1);
    auto* outer = new QGridLayout(this);
    outer->addWidget(fraOne, 0, 0, 1, 2);
    outer->addWidget(lblVerStatus, 1, 0);
    outer->addWidget(cmdReadVer, 1, 1);
    resize(380, 180);

    connect(cmdReadVer, &QPushButton::clicked, this, &VersionReaderWindow::cmdReadVer_Click);
    // Escape leaves the window like its close button (refused while a read runs).
    auto* leave = new QAction(this);
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(leave, &QAction::triggered, this, &QWidget::close);
    addAction(leave);
    tmrLaunchRead.setSingleShot(true);
    // The first read runs from the event loop after kLaunchReadMs, once the constructor has
    // returned, through the same path as the button.
    connect(&tmrLaunchRead, &QTimer::timeout, this, [this] {
        tmrLaunchRead.stop();
        cmdReadVer_Click();
    });
    // Hides the status label each time it fires; it is started only after a readable transfer and
    // stopped when the next read begins.
    connect(&tmrShowStatus, &QTimer::timeout, this, [this] { lblVerStatus->setVisible(false); });

    // Form_Load
    platform::bringToFront(this, true);
    language_ = config::normalizeLanguage(
        ini::toLong(ini::read(platform::confPath(), "Setting", "Language", "2", 10)));
    // The port defaults to 1 when the key is absent; the value is used for the lock, the command
    // file and the log.
    com_ = int(ini::readLong(platform::confPath(), "Setting", "COM", 1, 10));
    font_ = language_ == radio::Language::Chinese
                ? ini::read(platform::confPath(), "Setting", "ChsFont", "simsun.ttc", 20)
                : ini::read(platform::confPath(), "Setting", "EngFont", "times.ttf", 20);
    applyTexts();
    showLink_ = false;
    tmrLaunchRead.start(kLaunchReadMs);
}

void VersionReaderWindow::applyTexts() {
    setWindowTitle(say(Text::VersionCaption, language_));
    fraOne->setTitle(say(Text::VersionCaption, language_));
    lblMcuVer->setText(say(Text::McuVersionLabel, language_));
    lblProgTime->setText(say(Text::McuTimeLabel, language_));
    lblLastPcWrite->setText(say(Text::LastProgramTimeLabel, language_));
    cmdReadVer->setText(say(Text::ReadButton, language_));
    // Only the captions come from the texts; the value and status labels start empty until a read
    // fills them.
    for (QLabel* l : {lblVer, lblTime, lblLastPcTime, lblVerStatus})
        l->clear();
    const QFont font(font_);
    setFont(font);
    for (QWidget* w :
         std::initializer_list<QWidget*>{fraOne, lblMcuVer, lblVer, lblProgTime, lblTime,
                                         lblLastPcWrite, lblLastPcTime, lblVerStatus, cmdReadVer})
        w->setFont(font);
}

void VersionReaderWindow::status(const QString& text, notice::Tone tone) {
    notice::showStatus(lblVerStatus, text, tone);
    lblVerStatus->setVisible(true);
}

void VersionReaderWindow::cmdReadVer_Click() {
    // A call while a read runs returns at once and emits no readDone.
    if (busy_)
        return;
    busy_ = true;
    bool ok = false;
    // A new read starts clean: the status of the last read no longer hides itself (a
    // failure stays on screen), and no version of an earlier radio is left shown.
    tmrShowStatus.stop();
    for (QLabel* l : {lblVer, lblTime, lblLastPcTime})
        l->clear();
    // OCOM_6347.ini, the transfer file and the port are this job's until its result is
    // read: another program's job waits, or is refused, meanwhile.
    joblock::Lock files, port;
    radio::Result r = joblock::holdJob(
        joblock::Files::CommandLink, com_, &files, &port,
        [this](const joblock::Holder& h) { status(joblock::waitingText(h), notice::Tone::Busy); },
        joblock::kCommandJobWaitMs, QStringLiteral("MCUT_6347"));
    // Each step runs only if the last one succeeded. A lock or prepare failure shows the failure,
    // warns with its text and writes no log entry.
    if (r)
        r = ocom::prepareCall(ocom::kModeVersion, com_, showLink_);
    if (!r) {
        status(say(Text::VersionReadFailed, language_), notice::Tone::Failure);
        notice::warn(this, r.text());
    } else {
        status(say(Text::ReadingNow, language_), notice::Tone::Busy);
        platform::LaunchWaitExe(ocom::programPath());
        joblog::Entry e;
        e.program = QStringLiteral("MCUT_6347");
        e.kind = QStringLiteral("version");
        int port = com_;
        // When the result check fails, the entry still records the chosen port and a failed
        // result.
        if (ocom::readResult(2)) {
            // A radio found on another port than the chosen one is named with its port.
            const int used = ocom::readUsedPort();
            status(used > 0 && used != com_ ? QStringLiteral("%1 (COM%2)")
                                                  .arg(say(Text::ReadSuccessful, language_))
                                                  .arg(used)
                                            : say(Text::ReadSuccessful, language_),
                   notice::Tone::Success);
            // The log names the port the radio was found on when one is reported, and otherwise
            // the chosen port.
            if (used > 0)
                port = used;
            QByteArray bytes;
            ok = showVersion(&bytes);
            if (ok) {
                // Decoded in English whatever the window's language, so the detail text in the log
                // stays English.
                const Facts f = decode(bytes, radio::Language::English);
                e.version = joblog::versionOf(bytes);
                e.detail =
                    QStringLiteral("MCU date %1, last written %2").arg(f.mcuTime, f.lastTime);
            } else {
                e.detail = QStringLiteral("The transfer file could not be read.");
            }
        } else {
            status(say(Text::VersionReadFailed, language_), notice::Tone::Failure);
            e.detail =
                QStringLiteral("The radio on COM%1 did not answer in command mode.").arg(com_);
        }
        e.port = QStringLiteral("COM%1").arg(port);
        e.device = platform::serialPortDevice(port);
        // ok is true only when the result was good and the transfer file could be read.
        e.result = QLatin1String(ok ? joblog::kOk : joblog::kFailed);
        // The log is a record: a log that cannot be written never fails the read.
        if (const radio::Result w = joblog::append(e); !w)
            notice::warn(this, w.text());
    }
    // busy_ is cleared before readDone, so a slot connected to it can start another read.
    busy_ = false;
    emit readDone(ok);
}

bool VersionReaderWindow::showVersion(QByteArray* read) {
    const QString path = ocom::callerTransferPath(25);
    bool readable = false;
    const QByteArray bytes = ocom::readTransfer(path, &readable);
    // The caller gets the bytes even when the file was unreadable, but then ignores them because
    // false is returned.
    if (read)
        *read = bytes;
    if (!readable) {
        // Told, not a silent end: the user can repair the file and read again.
        status(say(Text::VersionReadFailed, language_), notice::Tone::Failure);
        notice::warn(this, QStringLiteral("The transfer file %1 could not be read.\n"
                                          "Check its permissions and read again.")
                               .arg(path));
        return false;
    }
    // The hiding timer starts only here, so a failure status stays on screen.
    tmrShowStatus.start(kStatusShowMs);
    const Facts f = decode(bytes, language_);
    lblVer->setText(f.version);
    lblTime->setText(f.mcuTime);
    lblLastPcTime->setText(f.lastTime);
    return true;
}

void VersionReaderWindow::closeEvent(QCloseEvent* e) {
    // The Escape action closes through close() too, so it is refused as well while busy_.
    if (busy_)
        e->ignore();
    else
        e->accept();
}

bool VersionReaderWindow::eventFilter(QObject* o, QEvent* e) {
    if (o == lblVerStatus && e->type() == QEvent::MouseButtonDblClick)
        lblVerStatus_DblClick();
    // The event is passed on to the base, so the double-click still reaches the label.
    return QWidget::eventFilter(o, e);
}

} // namespace mcut
