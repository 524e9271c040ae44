#include "program.h"

#include "backups.h"
#include "channeledit.h"
#include "datafile.h"

#include "diagnose.h"
#include "fileio.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "radiojob.h"
#include "texts.h"
#include "uilanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;
namespace setting = config::setting;

namespace {
constexpr int kOptionSlotsReread = 49; // slots 551..599, whatever the option count
constexpr int kDtmfFirstKey = 20000, kDtmfValues = 220;
} // namespace

Program::Program(ProgramUi& u, QString folder, QObject* parent)
    : QObject(parent), ui_(u), session_(std::move(folder)), document_(session_),
      channels_(session_),
      history_({&channels_.table(), [this] { return document_.modified(); },
                [this](bool on) { document_.setModified(on); },
                [this](const QList<int>& chs) { refreshChannels(session_, channels_, chs); }}) {
    connect(&document_, &Document::markedModified, this, [this] { history_.changedOutside(); });
}

Program::~Program() = default;

// ---------------------------------------------------------------- start-up

Program::Start Program::load() {
    // The language first (a read only), so every message below is in it.
    session_.readStartSettings();
    uilanguage::apply(session_.language());
    // A second copy must not touch the files the running one works with: nothing is
    // written before the lock says this copy is the only one.
    if (const Start s = holdInstanceLock(); s != Start::Run)
        return s;
    if (const Start s = checkStorage(); s != Start::Run)
        return s;
    // A job whose program was killed left its keys; the link of a new job must not meet
    // an old AutoRw or Status.
    RadioJob::clearStaleJob();

    if (config::readLong(setting::FirRun) == 2) {
        // First start after installation: record where the program lives and end.
        config::writeSetting("FirRun", QStringLiteral("1"));
        config::writeSetting("Path", session_.mainFolder());
        startupCompleted_ = false;
        return Start::FirstStartEnded;
    }
    session_.GetSysLang();
    config::writeSetting("Path", session_.mainFolder());
    session_.readStartSettings();
    uilanguage::apply(session_.language());
    session_.checkPort();
    config::writeSetting("PrintNow", QStringLiteral("no"));
    channels_.setPopupRow(0);
    document_.setRadioContacted(false);

    ReadModeInfo();

    if (session_.testModeShown()) {
        if (const radio::Result r = channels_.TestFreDef(); !r)
            tell(lang::SaveSettingsFailed, r);
        document_.setTestFreInRadio(false); // the defaults are not in the radio
    }
    showCurrentFile(session_.tempDataPath());
    OptDefNow(0);
    InitTempArray();
    ui_.showChannelWindow();
    channels_.InitChTable();
    channels_.ChModifyFlag(1);
    startupCompleted_ = true;
    return Start::Run;
}

Program::Start Program::holdInstanceLock() {
    // Without a data folder there is nothing to guard (and nothing to write into).
    if (!QFileInfo(platform::dataFolder()).isDir())
        return Start::Run;
    // An flock that the operating system drops with the process: only a live copy on this
    // machine holds it, so a crashed copy never blocks the next start.
    const QString path = platform::dataFile(QString::fromLatin1(instance::kLockFile));
    switch (instanceLock_.take(path)) {
    case instance::Lock::State::Held:
        if (!instanceLock_.problem().ok())
            ui_.warn(instanceLock_.problem().text()); // the folder is shared with another host
        return Start::Run;
    case instance::Lock::State::Running: {
        // Hand over to the running copy: its caption to the helper that brings it to the
        // front. The hand-over file is the only one a second copy writes.
        session_.readModelList();
        (void)ini::write(platform::dataFile(platform::kActiveExeIni), "Setting", "ExeTitle",
                         session_.captionText());
        const QString helper = platform::resolveProgram(platform::dataFile(platform::kActiveExe));
        if (!helper.isEmpty())
            QProcess::startDetached(helper, {});
        SetUnloadMe(false, text(lang::AlreadyRunning));
        return Start::SecondInstance;
    }
    case instance::Lock::State::Unverified:
        break;
    }
    SetUnloadMe(true, instanceLock_.problem().text());
    return Start::Refused;
}

Program::Start Program::checkStorage() {
    if (!QFileInfo(platform::dataFolder()).isDir())
        return Start::Run;
    // A full or read-only data folder would fail every save and every job later, each
    // blaming something else; the user hears the cause once, now.
    if (radio::Result r = diagnose::folderWritable(platform::dataFolder()); !r) {
        SetUnloadMe(true, r.text());
        return Start::Refused;
    }
    // Without its settings file the program has no model to work on; without the tone
    // table or the test file it works, but shows tones and test channels wrongly.
    const radio::Result r = diagnose::deliveredFiles(
        {platform::confPath(), platform::qtdqtPath(), platform::testPath()});
    if (!diagnose::deliveredFiles({platform::confPath()}).ok()) {
        SetUnloadMe(true, r.text());
        return Start::Refused;
    }
    if (const radio::Result usable = settingsUsable(); !usable) {
        SetUnloadMe(true, usable.text());
        return Start::Refused;
    }
    if (!r.ok())
        ui_.warn(r.text());
    return Start::Run;
}

radio::Result Program::settingsUsable() {
    // An empty or cut settings file reads as one without a model: the program would
    // write a few keys into it and end. It is named and left as it is.
    const QString conf = platform::confPath();
    if (!ini::read(conf, config::kModel, QStringLiteral("ModelListNum"), QString(), 20).isEmpty())
        return {};
    const QString size = QString::number(QFileInfo(conf).size());
    return radio::Result::failure(say(Text::NoModelList).arg(QDir::toNativeSeparators(conf), size),
                                  say(Text::FixReinstallSettings));
}

void Program::ReadModeInfo() {
    // A failed [Setting] write here is found again by the write before a conversion,
    // which tells the user; start-up without a data folder must still show the window.
    (void)session_.ReadModeInfo();
    document_.fitImage(session_.imageSize());
    GenerateDatFolder();
    ui_.setSoftFace();
    ui_.setMainWh();
    channels_.SetGrid();
    ui_.forbidMaxForm();
}

bool Program::SavePara() {
    const radio::Result r = session_.SavePara();
    if (!r)
        tell(lang::SaveSettingsFailed, r);
    return r.ok();
}

QString Program::statusFileText() const {
    return text(lang::FileName) + document_.currentFile();
}

void Program::tell(int entry, const radio::Result& why) {
    ui_.warn(why.ok() ? text(entry) : text(entry) + QLatin1Char('\n') + why.text());
}

void Program::showCurrentFile(const QString& path) {
    document_.setCurrentFile(path);
    ui_.statusFileChanged();
}

// ---------------------------------------------------------------- language

void Program::selectLanguage(radio::Language newLanguage) {
    if (newLanguage == session_.language())
        return;
    session_.setLanguage(newLanguage);
    uilanguage::apply(newLanguage);
    OptDefNow(1);
    // The reload points at the working file; the user's file stays the current one, so
    // the next Save goes where it went before.
    const QString file = document_.currentFile();
    ReadModeInfo();
    showCurrentFile(file);
    channels_.ChTableShow();
    emit languageChanged();
}

// ---------------------------------------------------------------- exit

void Program::ExitSoft() {
    bool exit = ui_.askYesNo(text(lang::AskExit));
    if (exit && document_.modified() && ui_.askYesNo(text(lang::AskSaveChanged))) {
        // Only a save that happened ends the program: a cancelled dialog or a failed save
        // keeps it running so that the changes are not lost.
        if (SaveFile() != SaveResult::Saved)
            exit = false;
    }
    if (!exit)
        return;
    const QRect g = ui_.geometryTwips();
    if (g.isValid()) {
        ini::Batch b(platform::confPath());
        const QString m = QString::fromLatin1(config::kModel);
        const long base = session_.freParaFir();
        b.write(m, QString::number(base + slot::MainHeight), QString::number(g.height()));
        b.write(m, QString::number(base + slot::MainWidth), QString::number(g.width()));
        b.write(m, QString::number(base + slot::MainLeft), QString::number(g.left()));
        b.write(m, QString::number(base + slot::MainTop), QString::number(g.top()));
        // The program is ending: a position that could not be kept costs only the place of
        // the next window (it opens where it opened last time), so nobody is stopped for it.
        (void)b.commit();
    }
    SetUnloadMe(false, text(lang::OccurError));
}

bool Program::queryUnload() {
    if (!startupCompleted_)
        return true;
    unloading_ = true;
    if (unloadRequested_)
        return true;
    ExitSoft();
    if (!unloadRequested_) {
        unloading_ = false;
        return false;
    }
    return true;
}

void Program::SetUnloadMe(bool showMessage, const QString& message) {
    if (showMessage)
        ui_.warn(message);
    allowClose();
    emit unloadNow();
}

// ---------------------------------------------------------------- popup commands

void Program::mnuOpenCh() {
    const int r = channels_.popupRow();
    EditScope step(&history_, channels_.table(), document_.modified(),
                   {EditWhat::OpenChannel, r, 0, 0});
    if (channels_.mnuOpenCh())
        document_.setModified(true);
}

void Program::mnuSaveDef() {
    if (const radio::Result r = channels_.mnuSaveDef(); !r)
        tell(lang::SaveSettingsFailed, r);
}

void Program::mnuDelOne() {
    const int r = channels_.popupRow();
    EditScope step(&history_, channels_.table(), document_.modified(),
                   {EditWhat::DeleteChannel, r, 0, 0});
    if (channels_.mnuDelOne())
        document_.setModified(true);
}

void Program::mnuDelAll() {
    EditScope step(&history_, channels_.table(), document_.modified(),
                   {EditWhat::DeleteAll, 0, 0, 0});
    document_.setModified(true);
    channels_.mnuDelAll();
}

// ---------------------------------------------------------------- data files

void Program::InitTempArray() {
    document_.fitImage(session_.imageSize());
    document_.blank();
    // The image file only mirrors the blank image here; the conversions store it again.
    (void)document_.storeImage();
}

void Program::GenerateDatFolder() {
    QDir().mkpath(QFileInfo(session_.tempDataPath()).absolutePath());
    showCurrentFile(session_.tempDataPath());
}

radio::Result Program::showImageInGrid() {
    const int previousRange = session_.modelRange();
    const long previousFlag = session_.modelFreFlag();
    const int codeIndex = image::indexOf(int(session_.modelFreAddr()));
    const QByteArray& img = document_.image();
    radio::Result ok;
    if (codeIndex >= 0 && codeIndex < img.size()) {
        session_.setModelFreFlag(quint8(img[codeIndex]));
        ok = session_.SavePara();
    }
    if (ok) {
        GetModelType();
        channels_.SetGrid();
        // The converter must not run on what [Setting] held for another range.
        ok = session_.InitDisConv();
    }
    if (ok)
        ok = document_.convertToTables();
    if (!ok) {
        // The tables in memory still hold the previous data: go back to the range they
        // belong to (a later save would otherwise stamp the new range's model bytes onto
        // them) and show them again.
        if (session_.modelRange() != previousRange) {
            session_.selectRange(previousRange);
            ReadModeInfo();
        }
        session_.setModelFreFlag(previousFlag);
        // The caller tells why the conversion failed; the settings that cannot be written
        // now are most often that same fault, and one box says it.
        (void)session_.SavePara();
        channels_.ChTableShow();
        return ok;
    }
    channels_.GetChTable();
    channels_.ChModifyFlag(-1);
    channels_.ChTableShow();
    // The converter has written the option values of the image: take them over, so a
    // later language switch carries these and not older ones.
    ReadOptItem();
    ui_.imageShown();
    return ok;
}

radio::Result Program::convertTablesToImage() {
    if (radio::Result r = session_.InitDisConv(); !r)
        return r;
    if (radio::Result r = channels_.SaveChTable(); !r)
        return r;
    return document_.convertFromTables();
}

void Program::NewFile() {
    if (!ui_.askYesNo(text(lang::AskClearAll)))
        return;
    channels_.InitChTable();
    channels_.ChModifyFlag(1);
    OptDefNow(0);
    showCurrentFile(session_.tempDataPath());
    document_.setModified(true);
    InitTempArray();
    channels_.ChModifyFlag(-1);
    document_.setRadioContacted(false);
    if (session_.testModeShown()) {
        if (const radio::Result r = channels_.TestFreDef(); !r)
            tell(lang::SaveSettingsFailed, r);
        document_.setTestFreInRadio(false); // the defaults are not in the radio
    }
    history_.reset(true);
}

bool Program::saveChangesFirst() {
    // Yes and then a cancelled save dialog keeps the data: the user wanted them saved.
    if (document_.modified() && ui_.askYesNo(text(lang::AskSaveChanged)))
        return SaveFile() == SaveResult::Saved;
    return true;
}

void Program::OpenFile() {
    if (!saveChangesFirst())
        return;
    const QString path = ui_.chooseOpenFile(QFileInfo(document_.currentFile()).absolutePath());
    if (path.isEmpty())
        return;
    openDataFile(path);
}

bool Program::openDataFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui_.warn(text(lang::OpenFailed));
        return false;
    }
    const QByteArray bytes = f.read(document_.image().size());
    if (f.error() != QFileDevice::NoError) {
        ui_.warn(text(lang::OpenFailed));
        return false;
    }
    f.close();
    // A file that is not a data file of this model is no radio image: refused with the
    // reason, the editor unchanged.
    if (const radio::Result r = datafile::check(
            bytes, datafile::ModelMarks::fromList(session_.modelList(), session_.modelType()),
            path);
        !r) {
        tell(lang::OpenFailed, r);
        return false;
    }
    const QByteArray previous = document_.image();
    const QString previousFile = document_.currentFile();
    const bool shortFile = document_.fillFrom(bytes);
    if (const radio::Result r = showImageInGrid(); !r) {
        if (previous.size() == document_.image().size())
            document_.setImage(previous);
        (void)document_.storeImage();
        showCurrentFile(previousFile);
        tell(lang::ConvertFailed, r);
        return false;
    }
    document_.setRadioContacted(false);
    if (isBackup(path)) {
        // A backup stays as it was taken: the editor works on the model's TempData.dat,
        // and the backup enters no list of files worked on.
        document_.setModified(true);
        history_.reset(true);
        showCurrentFile(session_.tempDataPath());
    } else {
        document_.setModified(false);
        history_.reset(false);
        showCurrentFile(path);
        emit dataFileUsed(path);
    }
    SavePara(); // a failure is told
    if (shortFile)
        ui_.warn(text(lang::FileShort));
    return true;
}

void Program::restoreBackup(const QString& folder) {
    if (!saveChangesFirst())
        return;
    QDir().mkpath(folder);
    const QString path = ui_.chooseBackupFile(folder);
    if (!path.isEmpty())
        openDataFile(path);
}

bool Program::isBackup(const QString& path) const {
    const QString folder = Backups(session_.mainFolder()).folder();
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() ==
           QFileInfo(folder).canonicalFilePath();
}

bool Program::hasOwnFile() const {
    const QString f = document_.currentFile();
    return !f.isEmpty() && f != session_.tempDataPath() && !isBackup(f);
}

Program::SaveResult Program::SaveFile() {
    // Save writes the file being worked on; only the working file has no name to keep.
    if (!hasOwnFile())
        return SaveAsFile();
    if (!SaveDatFile())
        return SaveResult::Failed;
    channels_.ChModifyFlag(-1);
    return SaveResult::Saved;
}

Program::SaveResult Program::SaveAsFile() {
    QString path = ui_.chooseSaveFile(QFileInfo(document_.currentFile()).absolutePath());
    if (path.isEmpty())
        return SaveResult::Cancelled;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dat");
    const QString previous = document_.currentFile();
    document_.setCurrentFile(path);
    if (!SaveDatFile()) {
        showCurrentFile(previous);
        return SaveResult::Failed;
    }
    channels_.ChModifyFlag(-1);
    return SaveResult::Saved;
}

bool Program::SaveDatFile() {
    radio::Result r = convertTablesToImage();
    if (r)
        r = document_.writeTo(document_.currentFile());
    if (!r) {
        tell(lang::SaveFailed, r);
        return false;
    }
    document_.setModified(false);
    history_.saved();
    ui_.statusFileChanged();
    if (document_.currentFile() != session_.tempDataPath())
        emit dataFileUsed(document_.currentFile());
    SavePara(); // a failure is told
    return true;
}

// ---------------------------------------------------------------- options

void Program::OptDefNow(int mode) {
    const QString model = QString::fromLatin1(config::kModel);
    if (mode == 0) {
        ini::Batch b(platform::confPath());
        for (int n = 1; n <= session_.optNumMax(); ++n) {
            const QString v = session_.params().slot(slot::OptDefault + n);
            session_.setParam(slot::OptCurrent + n, v);
            b.write(model, QString::number(session_.freParaFir() + slot::OptCurrent + n), v);
        }
        if (session_.dtmfDefaults()) {
            const QString d = QString::fromLatin1(config::kDtmf);
            for (int j = 1; j <= kDtmfValues; ++j)
                b.write(d, QString::number(kDtmfFirstKey + j),
                        QString::number(session_.dtmf().defaults[j]));
        }
        if (const radio::Result r = commitSettings(b, platform::confPath()); !r)
            tell(lang::SaveSettingsFailed, r);
    } else if (mode == 1) {
        session_.LangItemSwi();
        ini::Batch b(platform::confPath());
        for (int n = 1; n <= session_.optNumMax(); ++n)
            b.write(model, QString::number(session_.freParaFir() + slot::OptCurrent + n),
                    session_.params().slot(slot::OptCurrent + n));
        if (const radio::Result r = commitSettings(b, platform::confPath()); !r)
            tell(lang::SaveSettingsFailed, r);
    }
}

void Program::ReadOptItem() {
    const QString conf = platform::confPath();
    for (int s = slot::OptCurrent + 1; s <= slot::OptCurrent + kOptionSlotsReread; ++s)
        session_.setParam(
            s, ini::read(conf, config::kModel, QString::number(session_.freParaFir() + s), "0", 5));
}

bool Program::programInstalled(const QString& path) {
    const QString resolved = platform::resolveProgram(path);
    if (!resolved.isEmpty())
        return true;
    ui_.warn(diagnose::program(path, resolved, -1).text());
    return false;
}

int Program::launch(const QString& path) {
    ui_.setMainEnabled(false);
    const int rc = platform::LaunchWaitExe(path);
    ui_.setMainEnabled(true);
    ui_.bringToFront();
    if (radio::Result r = diagnose::program(path, platform::resolveProgram(path), rc); !r)
        ui_.warn(r.text());
    return rc;
}

void Program::runEditor(int programSlot) {
    const QString path = session_.dataFileOfSlot(programSlot);
    if (!programInstalled(path) || !SavePara())
        return; // the editor would work on another model's options
    QStringList before;
    for (int s = slot::OptCurrent + 1; s <= slot::OptCurrent + kOptionSlotsReread; ++s)
        before << session_.params().slot(s);
    launch(path);
    ReadOptItem();
    for (int i = 0; i < kOptionSlotsReread; ++i)
        if (session_.params().slot(slot::OptCurrent + 1 + i) != before[i])
            document_.setModified(true);
}

void Program::runProgram(const QString& path) {
    if (programInstalled(path) && SavePara())
        launch(path);
}

// ---------------------------------------------------------------- model and range

bool Program::confirmModel(int m, int r) {
    if (m == session_.modelType() && r == session_.modelRange())
        return false;
    if (!ui_.askYesNo(text(lang::AskModelChange)))
        return false;
    session_.selectModel(m, r);
    return true;
}

void Program::applyModelChange() {
    ReadModeInfo();
    OptDefNow(0);
    InitTempArray();
    SavePara(); // a failure is told
    channels_.SetGrid();
    channels_.InitChTable();
    document_.setRadioContacted(false);
    if (session_.testModeShown()) {
        if (const radio::Result r = channels_.TestFreDef(); !r)
            tell(lang::SaveSettingsFailed, r);
        document_.setTestFreInRadio(false); // the defaults are not in the radio
    }
    // Steps of another model's grid cannot be undone here.
    history_.reset(document_.modified());
}

void Program::GetModelType() {
    const QString code = QString::number(session_.modelFreFlag(), 16).toUpper();
    for (int r = 0; r < config::kMaxRanges; ++r) {
        if (session_.modelList().entry(session_.modelType(), r, 5) != code)
            continue;
        if (r != session_.modelRange()) {
            session_.selectRange(r);
            ReadModeInfo();
        }
        return;
    }
}

} // namespace progmain
