/*
 * Runs the modal read and write jobs for the main window and answers the job window's CommunHost
 * calls from the program's session, document and history. runJob and readForCompare do nothing
 * while job_ is set, connect the window's signals through follow, and set job_ only while exec
 * runs. A successful read or write records the undo index and the outside-changes flag, which
 * sameAsRadio compares to decide whether a read may replace the data without offering to save.
 * Before a write, previewWrite hands preparePreview what known_ recorded of the radio, the image
 * before and the document image.
 */
#include "jobhost.h"

#include "backups.h"
#include "commun.h"
#include "comparesets.h"
#include "frmwritepreview.h"
#include "ini.h"
#include "mainwindow.h"
#include "platform.h"
#include "serialline.h"
#include "statusnote.h"
#include "texts.h"
#include "toolcom.h"

#include <QLabel>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

namespace {
// OpenCom refuses a port number outside 1..16 before trying to open it.
constexpr int kFirstPort = 1, kLastPort = 16;
} // namespace

JobHost::JobHost(MainWindow& w)
    : QObject(&w), w_(w), p_(w.program()), session_(p_.session()), document_(p_.document()),
      channels_(p_.channels()), history_(p_.history()) {}

void JobHost::runJob(bool autoRepeat, bool read) {
    // One job at a time: a call while a job window runs does nothing.
    if (job_)
        return;
    // A read replaces the editor's data: changes that are neither saved nor in the radio
    // are offered for saving first.
    if (read && !autoRepeat && !sameAsRadio() && !p_.saveChangesFirst())
        return;
    // Channels the radio's range does not hold reach it only when the user says so (a
    // list for another band, taken whole and shown in red, would otherwise be written).
    if (!read && !outsideRangeConfirmed())
        return;
    JobWindow dlg(*this, autoRepeat, read, &w_);
    follow(dlg);
    job_ = &dlg;
    dlg.exec();
    // job_ points at a dialog on this stack frame, so it is cleared before the frame ends.
    job_ = nullptr;
}

void JobHost::follow(JobWindow& window) {
    StatusNote& note = w_.statusNote();
    connect(&window, &JobWindow::jobStarting, this, [&note] { note.tmrNoteStatus.stop(); });
    connect(&window, &JobWindow::statusNotice, this, [&note](const QString& t) { note.show(t); });
    connect(&window, &JobWindow::statusFileChanged, this, [this] { w_.statusFileChanged(); });
    connect(&window, &JobWindow::closing, this, [&note] { note.endOfJob(); });
    connect(&window, &JobWindow::radioRead, this, &JobHost::radioRead);
    connect(&window, &JobWindow::radioWritten, this, &JobHost::radioWritten);
    connect(&window, &JobWindow::readSucceeded, this, &JobHost::readSucceeded);
    connect(&window, &JobWindow::writeSucceeded, this, &JobHost::writeSucceeded);
}

bool JobHost::outsideRangeConfirmed() {
    const QList<int> outside = channels_.channelsOutsideRange();
    if (outside.isEmpty())
        return true;
    // Only the first 20 numbers are named: with 25 outside, the question gives the count 25 and
    // lists 20 numbers followed by ", …".
    constexpr int kNamed = 20;
    QStringList names;
    for (int ch : outside.mid(0, kNamed))
        names << QString::number(ch);
    QString list = names.join(QStringLiteral(", "));
    if (outside.size() > kNamed)
        list += QStringLiteral(", …");
    const Session& s = session_;
    const QString range = freqText(qint32(s.freLow())) + QStringLiteral(" – ") +
                          freqText(qint32(s.freHigh())) + QStringLiteral(" MHz");
    const QString q =
        say(Text::OutsideRangeWrite, s.language()).arg(outside.size()).arg(range, list);
    if (w_.askYesNo(q))
        return true;
    w_.statusNote().show(JobWindow::notWrittenText(s.language()));
    return false;
}

bool JobHost::sameAsRadio() const {
    // radioIndex_ is -1 until a read or write has succeeded, so before that the data never counts
    // as the radio's.
    return radioIndex_ >= 0 && history_.stack().index() == radioIndex_ &&
           history_.outsideChanges() == radioOutside_;
}

void JobHost::markSameAsRadio() {
    radioIndex_ = history_.stack().index();
    radioOutside_ = history_.outsideChanges();
}

void JobHost::choosePort() {
    Session& s = session_;
    int port = s.port();
    frmToolCom dlg(
        port, [&s](int n) { return s.text(n); }, s.font(), &w_, s.language());
    dlg.exec();
    // Whatever `port` holds after the dialog is stored, shown in status panel 2 as COM and the
    // number, and saved.
    s.setPort(port);
    w_.statusPanel(2)->setText(QStringLiteral("COM") + QString::number(port));
    p_.SavePara();
}

bool JobHost::OpenCom(JobWindow& window) {
    // A port left open by an earlier job is closed before it is opened again.
    if (!portClosed_)
        com_.close();
    portClosed_ = false;
    const int port = session_.port();
    if (port < kFirstPort || port > kLastPort) {
        w_.warn(session_.text(lang::PortNotSet));
        portClosed_ = true;
        return false;
    }
    serial::OpenFailure why;
    if (serial::openCom(com_, port, &why))
        return true;
    portClosed_ = true;
    // The box names the cause and, where the user can mend it, the fix.
    const QString reason = why.message();
    const QString first = session_.text(lang::PortOpenFailed);
    w_.warn(reason.isEmpty() ? first : first + QLatin1Char('\n') + reason);
    // On failure the job window is closed for the port dialog, which opens next; the job still
    // gets false.
    window.closeForPortDialog();
    choosePort();
    return false;
}

void JobHost::releasePort() {
    com_.close();
    portClosed_ = true;
}

handshake::JobParams JobHost::jobParams() const {
    const Session& s = session_;
    handshake::JobParams j;
    j.type = s.params().slot(slot::ModelNumber);
    j.port = s.port();
    j.readSeq = s.readSeq();
    j.writeSeq = s.writeSeq();
    j.datNum = s.datNum();
    return j;
}

QByteArray JobHost::image() const {
    return document_.image();
}
void JobHost::setImage(const QByteArray& image) {
    document_.setImage(image);
}
radio::Result JobHost::storeImage() {
    return document_.storeImage();
}
radio::Result JobHost::convertTablesToImage() {
    return p_.convertTablesToImage();
}
radio::Result JobHost::showImageInGrid() {
    return p_.showImageInGrid();
}

void JobHost::readSucceeded() {
    // A read that brought used test channels also counts as test frequencies in the radio.
    if (channels_.hasUsedTestChannel())
        document_.setTestFreInRadio(true);
    // markSameAsRadio runs after history_.reset, so the recorded undo index is that of the reset
    // history.
    document_.setModified(true);
    history_.reset(true);
    document_.setRadioContacted(true);
    document_.setCurrentFile(session_.tempDataPath());
    w_.statusFileChanged();
    markSameAsRadio();
    p_.SavePara();
}

void JobHost::writeSucceeded() {
    markSameAsRadio();
    document_.setRadioContacted(true);
    // The test-frequency flag follows whether a test channel is in use now, so it can turn off as
    // well as on.
    document_.setTestFreInRadio(channels_.hasUsedTestChannel());
}

void JobHost::warn(const QString& t) {
    w_.warn(t);
}

bool JobHost::ask(const QString& t) {
    return w_.askYesNo(t);
}

namespace {
QString setting(const char* key, const char* def) {
    // Reads a key of [Setting] in the configuration file, with `def` when it is missing.
    return ini::read(platform::confPath(), "Setting", QLatin1String(key), QLatin1String(def), 16);
}
} // namespace

JobSettings JobHost::settings() const {
    const Session& s = session_;
    JobSettings j;
    j.language = s.language();
    j.font = s.font();
    j.percentProgress = s.percentProgress();
    j.params = jobParams();
    j.linkProgram = s.dataFileOfSlot(slot::LinkProgram);
    j.imageFile = document_.imageFilePath();
    j.marks = datafile::ModelMarks::fromList(s.modelList(), s.modelType());
    // Both checks stay on unless the setting reads exactly "no".
    j.verifyAfterWrite = setting("VerifyWrite", "yes") != QLatin1String("no");
    j.readBeforeWrite = setting("ReadBeforeWrite", "yes") != QLatin1String("no");
    // Each range row of the model type adds a name keyed by its column-5 code, the first row with
    // a code winning; simplified() drops the gap of an empty part: name empty, band "VHF", code
    // "A" gives "VHF (A)".
    for (int r = 0; r < config::kMaxRanges; ++r) {
        const QString code = s.modelList().entry(s.modelType(), r, 5);
        if (j.rangeNames.contains(code))
            continue;
        const QString name = s.modelList().entry(s.modelType(), r, 1);
        const QString band = s.modelList().entry(s.modelType(), r, 2);
        j.rangeNames.insert(code, QStringLiteral("%1 %2 (%3)").arg(name, band, code).simplified());
    }
    return j;
}

radio::Result JobHost::keepBackup(const QByteArray& image, const QString& kind, QString* path) {
    bool ok = false;
    // A BackupKeep that is not a number falls back to Backups::kDefaultKeep.
    const int keep = setting("BackupKeep", "200").toInt(&ok);
    return Backups(session_.mainFolder())
        .store(image, kind, ok ? keep : Backups::kDefaultKeep, path);
}

void JobHost::radioRead(const QByteArray& image, bool series) {
    known_.read(image, session_.port(), series, QDateTime::currentDateTime());
}

void JobHost::radioWritten(bool ok, bool series) {
    // The record takes the document's image as it stands now, with the job's parameters and the
    // time.
    known_.written(image(), jobParams(), ok, series, QDateTime::currentDateTime());
}

bool JobHost::writePreviewOn() const {
    return setting(kWritePreviewKey, "yes") != QLatin1String("no");
}

void JobHost::setWritePreview(bool on) {
    (void)ini::write(platform::confPath(), "Setting", QLatin1String(kWritePreviewKey),
                     on ? QStringLiteral("yes") : QStringLiteral("no"));
    // The menu tick follows the new value whatever ini::write returned.
    if (QAction* a = w_.action(QStringLiteral("mnuWritePreview")))
        a->setChecked(on);
}

WriteChoice JobHost::previewWrite(const QByteArray& before, bool series) {
    if (!writePreviewOn())
        return WriteChoice::Write;
    WritePreview pv;
    if (!preparePreview(session_, known_, before, image(), jobParams(), series,
                        QDate::currentDate(), &pv))
        return WriteChoice::Write; // nothing is known of the radio
    FrmWritePreview dlg(pv, currentTerms(session_), session_.font(),
                        job_ ? static_cast<QWidget*>(job_) : &w_);
    dlg.exec();
    // The tick turns the setting off whatever the answer.
    if (dlg.skipFromNowOn())
        setWritePreview(false);
    return dlg.choice();
}

bool JobHost::readForCompare(QByteArray* out) {
    if (job_)
        return false;
    // Cleared first, so an empty `out` after exec is reported as failure.
    out->clear();
    JobWindow dlg(*this, false, true, &w_);
    follow(dlg);
    dlg.readInto(out);
    job_ = &dlg;
    dlg.exec();
    job_ = nullptr;
    return !out->isEmpty();
}

void JobHost::restoreBackup() {
    p_.restoreBackup(Backups(session_.mainFolder()).folder());
}

void JobHost::applyTexts() {
    if (QAction* a = w_.action(QStringLiteral("mnuRestoreBackup")))
        a->setText(say(Text::RestoreBackupMenu, session_.language()));
    if (QAction* a = w_.action(QStringLiteral("mnuWritePreview"))) {
        a->setText(say(Text::WritePreviewMenu, session_.language()));
        // The tick is read back from the setting each time the texts are applied.
        a->setChecked(writePreviewOn());
    }
}

} // namespace progmain
