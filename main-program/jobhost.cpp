#include "jobhost.h"

#include "commun.h"
#include "mainwindow.h"
#include "platform.h"
#include "serialline.h"
#include "statusnote.h"
#include "toolcom.h"

#include <QLabel>

namespace progmain {

namespace slot = config::slot;

namespace {
constexpr int kFirstPort = 1, kLastPort = 16;
} // namespace

JobHost::JobHost(MainWindow& w) : QObject(&w), w_(w), p_(w.program()) {}

void JobHost::runJob(bool autoRepeat, bool read) {
    if (job_)
        return;
    frmCommun dlg(*this, autoRepeat, read, &w_);
    job_ = &dlg;
    dlg.exec();
    job_ = nullptr;
}

void JobHost::choosePort() {
    Session& s = p_.session();
    int port = s.port();
    frmToolCom dlg(
        port, [this](int n) { return text(n); }, s.font(), &w_);
    dlg.exec();
    s.setPort(port);
    w_.statusPanel(2)->setText(QStringLiteral("COM") + QString::number(port));
    p_.SavePara();
}

QString JobHost::text(int entry) const {
    return p_.text(entry);
}
int JobHost::language() const {
    return p_.session().language();
}
QString JobHost::font() const {
    return p_.session().font();
}
QString JobHost::factComProgress() const {
    return p_.session().factComProgress();
}
void JobHost::setStatusNotice(const QString& t) {
    w_.statusNote().show(t);
}
void JobHost::showStatusFile() {
    w_.statusFileChanged();
}
void JobHost::stopStatusNote() {
    w_.statusNote().tmrNoteStatus.stop();
}
void JobHost::ComEndInit() {
    w_.statusNote().endOfJob();
}

bool JobHost::OpenCom(frmCommun& window) {
    if (!portClosed_)
        com_.close();
    portClosed_ = false;
    const int port = p_.session().port();
    if (port < kFirstPort || port > kLastPort) {
        w_.warn(text(lang::PortNotSet));
        portClosed_ = true;
        return false;
    }
    serial::OpenFailure why;
    if (serial::openCom(com_, port, &why))
        return true;
    portClosed_ = true;
    // The box names the cause and, where the user can mend it, the fix.
    const QString reason = why.message();
    const QString first = text(lang::PortOpenFailed);
    w_.warn(reason.isEmpty() ? first : first + QLatin1Char('\n') + reason);
    window.closeForPortDialog();
    choosePort();
    return false;
}

void JobHost::releasePort() {
    com_.close();
    portClosed_ = true;
}

handshake::JobParams JobHost::jobParams() const {
    const Session& s = p_.session();
    handshake::JobParams j;
    j.type = s.params().slot(slot::ModelNumber);
    j.port = s.port();
    j.readSeq = s.readSeq();
    j.writeSeq = s.writeSeq();
    j.datNum = s.datNum();
    return j;
}

QString JobHost::linkProgram() const {
    return p_.session().dataFileOfSlot(slot::LinkProgram);
}
QByteArray JobHost::image() const {
    return p_.document().image();
}
void JobHost::setImage(const QByteArray& image) {
    p_.document().setImage(image);
}
QString JobHost::imageFilePath() const {
    return p_.document().imageFilePath();
}
radio::Result JobHost::storeImage() {
    return p_.document().storeImage();
}
radio::Result JobHost::SetConvert() {
    return p_.SetConvert();
}
radio::Result JobHost::SoftDisplay() {
    return p_.SoftDisplay();
}

void JobHost::readSucceeded() {
    Document& d = p_.document();
    // A read that brought used test channels also counts as test frequencies in the radio.
    if (p_.channels().hasUsedTestChannel())
        d.setTestFreInRadio(true);
    d.setModified(true);
    p_.history().reset(true);
    d.setRadioContacted(true);
    d.setCurrentFile(p_.session().tempDataPath());
    w_.statusFileChanged();
    p_.SavePara();
}

void JobHost::writeSucceeded() {
    p_.document().setRadioContacted(true);
    p_.document().setTestFreInRadio(p_.channels().hasUsedTestChannel());
}

void JobHost::warn(const QString& t) {
    w_.warn(t);
}

} // namespace progmain
