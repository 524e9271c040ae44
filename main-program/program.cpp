#include "program.h"

#include "image.h"
#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace progmain {

using config::bounded;
namespace slot = config::slot;
namespace setting = config::setting;

namespace {
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kOptionSlotsReread = 49; // slots 551..599, whatever the option count
constexpr const char* kLockName = "PROGMAIN.lock";

QString readSetting(const config::Key& key) {
    return config::read(key);
}
long readSettingLong(const config::Key& key) {
    return config::readLong(key);
}
} // namespace

Program::Program(ProgramUi& u, QString folder, QObject* parent)
    : QObject(parent), ui(u), mainFolder(std::move(folder)) {
    lang.fill(language);
}

Program::~Program() = default;

// ---------------------------------------------------------------- start-up

Program::Start Program::load() {
    const QString conf = platform::confPath();
    if (readSettingLong(setting::FirRun) == 2) {
        // First start after installation: record where the program lives and end.
        config::writeSetting("FirRun", QStringLiteral("1"));
        config::writeSetting("Path", mainFolder);
        startupCompleted = false;
        return Start::FirstStartEnded;
    }
    GetSysLang();
    config::writeSetting("Path", mainFolder);

    language = int(readSettingLong(setting::Language));
    lang.fill(language);

    port = int(readSettingLong(setting::COM));
    if (!ports.verdictCom(port)) {
        const int n = ports.autoChoose();
        if (n > 0) {
            port = n;
            config::writeSetting("COM", long(n));
        }
    }

    canGridMouseMove = readSetting(setting::CanGridMouseMove);
    config::writeSetting("PrintNow", QStringLiteral("no"));
    factComProgress = readSetting(setting::FactComProgress);
    modelType = int(bounded(readSettingLong(setting::ModelType), 0, config::kMaxModels - 1));
    modelRange = int(bounded(readSettingLong(setting::ModelRange), 0, config::kMaxRanges - 1));
    freParaFir = readSettingLong(setting::FreParaFir);
    optNumMax = int(bounded(readSettingLong(setting::OptNumMax), 0, kOptionSlotsReread));
    companyCode = readSetting(setting::CompanyCode);
    channelLock = readSetting(setting::ChannelLock);
    readMcuVer = readSetting(setting::ReadMcuVer) == QLatin1String("yes");
    mcuVerTool = readSetting(setting::McuVerTool);
    modelFreFlag = readSettingLong(setting::ModelFreFlag);
    modelFreAddr = readSettingLong(setting::ModelFreAddr);
    freMin = readSettingLong(setting::FreMin);
    freMax = readSettingLong(setting::FreMax);
    initDtmfPara = readSetting(setting::InitDtmfPara);
    if (initDtmfPara == QLatin1String("yes"))
        dtmf = config::Dtmf::read(conf);
    engFont = readSetting(setting::EngFont);
    chsFont = readSetting(setting::ChsFont);
    gridFontSize = int(bounded(readSettingLong(setting::GridChFontSize), 1, 72));

    lastQtDqt.clear();
    lastQtDqtList.clear();
    portClosed = true;
    radioContacted = false;
    testModeShown = false;
    testAccess = false;
    printCover = false;
    printChannels = true;
    printOptions = true;
    popupRow = 0;
    progressShown = false;

    ReadModeInfo(true);

    if (!holdInstanceLock()) {
        ini::write(platform::dataFile(platform::kActiveExeIni), "Setting", "ExeTitle",
                   ui.caption());
        const QString helper = platform::resolveProgram(platform::dataFile(platform::kActiveExe));
        if (!helper.isEmpty())
            QProcess::startDetached(helper, {});
        SetUnloadMe(false, lang[lang::AlreadyRunning]);
        return Start::SecondInstance;
    }

    if (testModeShown)
        TestFreDef();
    currentFile = tempDataPath;
    ui.statusFileChanged();
    OptDefNow(0);
    InitTempArray();
    ui.showChannelWindow();
    InitChTable();
    ChModifyFlag(1);
    startupCompleted = true;
    return Start::Run;
}

bool Program::holdInstanceLock() {
    // A lock file in the data folder tells whether a copy runs; the operating system
    // releases it with the process, so a crashed copy never blocks the next start.
    instanceLock_ = std::make_unique<QLockFile>(platform::dataFile(kLockName));
    instanceLock_->setStaleLockTime(0);
    if (instanceLock_->tryLock(0))
        return true;
    const bool otherCopy = instanceLock_->error() == QLockFile::LockFailedError;
    instanceLock_.reset();
    return !otherCopy; // without a data folder there is nothing to guard
}

void Program::GetSysLang() {
    if (readSettingLong(setting::FirRunLangCheck) == 0)
        return;
    config::writeSetting("FirRun", QStringLiteral("0"));
    const int lcid = platform::systemLcid();
    config::writeSetting("Language", QString::number(lcid == 2052 ? 1 : 2));
    firstWorkingStart = true;
    const int n = ports.autoChoose();
    if (n > 0)
        config::writeSetting("COM", long(n));
}

void Program::ReadModeInfo(bool) {
    const QString conf = platform::confPath();
    currentFont = language == kLangChinese ? chsFont : engFont;
    modelList = config::ModelList::read(language, conf);
    lang.fill(language);
    freParaFir = modelList.block(modelType, modelRange);
    params = config::ModelParams::read(freParaFir, conf);
    tempDataPath = mainFolder + QLatin1Char('/') + params.slot(slot::WorkFolder) +
                   QStringLiteral("/TempData.dat");
    ReadTestPara();

    chNum = int(bounded(params.number(slot::ChNumMax), 0, kTableChannels));
    itemNum = int(bounded(params.number(slot::ChItemMax), 0, kTableItems));
    freLow = params.number(slot::FreLow);
    freHigh = params.number(slot::FreHigh);
    overColor = params.slot(slot::OverColor);
    defColor = params.slot(slot::DefColor);
    datNum = int(bounded(params.number(slot::DatNum), 0, config::kMaxImageIndex));
    const int oldSize = int(image.size());
    image.resize(datNum + 1);
    if (image.size() > oldSize)
        std::fill(image.begin() + oldSize, image.end(), char(image::kBlank));
    modelNumber = int(params.number(slot::ModelNumber));
    readSeq = int(params.number(slot::ReadSeq));
    writeSeq = int(params.number(slot::WriteSeq));
    ctcDcsMax = int(bounded(params.number(slot::CtcDcsMax), 0, 300));
    testModeShown = params.feature(slot::ShowTestMode, "ShowTestMode");
    testChNum = int(bounded(ini::toLong(testSlot(701)), 0, 16));
    testItemNum = int(bounded(ini::toLong(testSlot(702)), 0, 5));

    SavePara();

    const QString qtdqt = params.slot(slot::QtDqt), qtdqtList = params.slot(slot::QtDqtList);
    if (qtdqt != lastQtDqt || qtdqtList != lastQtDqtList) {
        codeList.load(platform::qtdqtPath(), qtdqtList, ctcDcsMax);
        lastQtDqt = qtdqt;
        lastQtDqtList = qtdqtList;
    }
    codeList.setNoneText(language == kLangChinese ? QStringLiteral("无") : QStringLiteral("None"));

    if (companyCode == QLatin1String("HALVERN"))
        makerLine = lang[lang::MakerHalvern];
    else if (companyCode == QLatin1String("TARMELA"))
        makerLine = lang[lang::MakerTarmela];
    else
        makerLine.clear();

    GenerateDatFolder();
    ui.setSoftFace();
    ui.setMainWh();
    SetGrid();
    ui.forbidMaxForm();
}

void Program::ReadTestPara() {
    const QString file = platform::testPath();
    for (auto& s : testSlots)
        s.clear();
    for (int n = 700; n <= 899; ++n)
        testSlots[n] = ini::read(file, "Model", QString::number(freParaFir + n), "0", 50);
}

QString Program::testSlot(int n) const {
    return n >= 0 && n <= 1000 ? testSlots[n] : QString();
}

void Program::SavePara() {
    ini::Batch b(platform::confPath());
    const QString s = QString::fromLatin1(config::kSetting);
    b.write(s, "Language", QString::number(language));
    b.write(s, "COM", QString::number(port));
    b.write(s, "ModelType", QString::number(modelType));
    b.write(s, "ModelRange", QString::number(modelRange));
    b.write(s, "FreParaFir", QString::number(freParaFir));
    b.write(s, "ModelFreFlag", QString::number(modelFreFlag));
    b.write(s, "OverColor", overColor);
    b.write(s, "DefColor", defColor);
    b.write(s, "FreLow", QString::number(freLow));
    b.write(s, "FreHigh", QString::number(freHigh));
    b.commit();
}

void Program::SetGrid() {
    grid.reset(chNum, itemNum, params.slot(slot::GridFormat));
    ChannelGridModel::Layout l;
    l.col0Width = int(params.number(slot::ColChWidth));
    l.headRowHeight = int(params.number(slot::HeadRowHeight));
    l.rowHeight = int(params.number(slot::RowHeight));
    l.colWidths.resize(itemNum + 1);
    l.colAlign.fill(Qt::AlignCenter, itemNum + 1);
    for (int i = 1; i <= itemNum; ++i)
        l.colWidths[i] = int(params.number(slot::itemColumnWidth(i)));
    l.fontSize = gridFontSize;
    grid.layout = l;
    grid.select(chNum >= 1 ? 1 : 0, itemNum >= 1 ? 1 : 0);
    grid.announceLayout();
}

QString Program::captionText() const {
    const QString gap = QStringLiteral("   ");
    return modelList.entry(modelType, modelRange, 4) + gap +
           modelList.entry(modelType, modelRange, 1) + gap +
           modelList.entry(modelType, modelRange, 2);
}

QString Program::statusFileText() const {
    return lang[lang::FileName] + currentFile;
}

// ---------------------------------------------------------------- language

void Program::selectLanguage(int newLanguage) {
    if (newLanguage == language)
        return;
    language = newLanguage;
    SwiLangFace(newLanguage);
}

void Program::SwiLangFace(int) {
    OptDefNow(1);
    ReadModeInfo(true);
    SavePara();
    ChTableShow();
    emit languageChanged();
}

void Program::LangItemSwi() {
    if (language == kLangChinese && freParaFir > 19999999)
        freParaFir -= 10000000;
    else if (language == kLangEnglish && freParaFir <= 19999999)
        freParaFir += 10000000;
}

// ---------------------------------------------------------------- exit

void Program::ExitSoft(bool) {
    lastAnswer = ui.askYesNo(lang[lang::AskExit]) ? kYes : kNo;
    if (lastAnswer == kYes && modified && ui.askYesNo(lang[lang::AskSaveChanged])) {
        // A cancelled dialog still exits; a save that failed keeps the program running
        // so that the changes are not lost.
        if (SaveAsFile() == SaveResult::Failed)
            lastAnswer = kNo;
    }
    if (lastAnswer != kYes)
        return;
    const QRect g = ui.geometryTwips();
    if (g.isValid()) {
        ini::Batch b(platform::confPath());
        const QString m = QString::fromLatin1(config::kModel);
        b.write(m, QString::number(freParaFir + slot::MainHeight), QString::number(g.height()));
        b.write(m, QString::number(freParaFir + slot::MainWidth), QString::number(g.width()));
        b.write(m, QString::number(freParaFir + slot::MainLeft), QString::number(g.left()));
        b.write(m, QString::number(freParaFir + slot::MainTop), QString::number(g.top()));
        b.commit();
    }
    SetUnloadMe(false, lang[lang::OccurError]);
}

bool Program::queryUnload() {
    if (!startupCompleted)
        return true;
    unloading = true;
    if (unloadRequested)
        return true;
    ExitSoft(true);
    if (lastAnswer == kNo) {
        unloading = false;
        return false;
    }
    return true;
}

void Program::SetUnloadMe(bool showMessage, const QString& text) {
    if (showMessage)
        ui.warn(text);
    unloadRequested = true;
    unloading = true;
    emit unloadNow();
}

// ---------------------------------------------------------------- channel tables

void Program::GetChTable() {
    InitChTable();
    loadTable(table, chNum, itemNum, platform::confPath(), kChannelSection);
    if (testModeShown) {
        InitTestTable();
        testDataLoaded =
            loadTable(testTable, testChNum, testItemNum, platform::testPath(), kTestChannelSection);
    }
}

bool Program::SaveChTable() {
    bool ok = saveTable(table, chNum, itemNum, platform::confPath(), kChannelSection);
    if (testModeShown)
        ok = saveTable(testTable, testChNum, testItemNum, platform::testPath(),
                       kTestChannelSection) &&
             ok;
    return ok;
}

QColor Program::freqColor(qint32 f) const {
    return configColor(f < freLow || f > freHigh ? overColor : defColor);
}

QString Program::itemText(int ch, int item) const {
    const qint32 v = table.at(ch, item);
    switch (item) {
    case 1:
    case 2:
        return v == kNone ? QString() : freqText(v);
    case 3:
        return codeList.entry(v);
    case 4:
        return v < 0 ? QString() : codeList.entry(v);
    default:
        // Value texts are base + 3 + v for v = 0..16; anything else has no text.
        if (v < 0 || v > 16)
            return QString();
        return params.slot(slot::itemBase(item) + 3 + v);
    }
}

void Program::showChannel(int ch) {
    const qint32 rx = table.at(ch, 1);
    if (rx == kNone)
        return;
    if (rx < freLow || rx > freHigh)
        grid.setTextColor(ch, 1, configColor(overColor));
    grid.setText(ch, 1, freqText(rx));
    const qint32 tx = table.at(ch, 2);
    if (tx == kNone) {
        grid.setText(ch, 2, QString());
    } else {
        if (tx < freLow || tx > freHigh)
            grid.setTextColor(ch, 2, configColor(overColor));
        grid.setText(ch, 2, freqText(tx));
    }
    for (int k = 3; k <= itemNum; ++k)
        grid.setText(ch, k, itemText(ch, k));
}

void Program::ChTableShow() {
    for (int ch = 1; ch <= chNum; ++ch)
        showChannel(ch);
}

void Program::DelOneChannel(int row) {
    const QColor normal = configColor(defColor);
    for (int k = 1; k <= itemNum; ++k) {
        table.set(row, k, kNone);
        grid.select(row, k);
        grid.setText(row, k, QString());
        grid.setTextColor(row, k, normal);
    }
}

void Program::InitChTable() {
    for (int ch = 1; ch <= chNum; ++ch)
        DelOneChannel(ch);
}

void Program::ChModifyFlag(int flag) {
    for (int ch = 1; ch <= kTableChannels; ++ch)
        table.set(ch, 0, flag);
}

void Program::InitDisConv() {
    ini::Batch b(platform::confPath());
    const QString s = QString::fromLatin1(config::kSetting);
    b.write(s, "FreLow", QString::number(freLow));
    b.write(s, "FreHigh", QString::number(freHigh));
    b.write(s, "ChNumMax", QString::number(chNum));
    b.write(s, "ChItemMax", QString::number(itemNum));
    b.write(s, "FreParaFir", QString::number(freParaFir));
    b.write(s, "QTDQT", params.slot(slot::QtDqt));
    b.write(s, "QTDQTList", params.slot(slot::QtDqtList));
    b.write(s, "CtcDcsMax", QString::number(ctcDcsMax));
    b.write(s, "DatNum", QString::number(datNum));
    b.write(s, "TestChNum", QString::number(testChNum));
    b.write(s, "TestItemNum", QString::number(testItemNum));
    b.commit();
}

void Program::mnuOpenCh() {
    const int r = popupRow;
    if (r < 1 || r > chNum)
        return;
    modified = true;
    const qint32 rx = qint32(params.number(slot::itemBase(1) + 2));
    grid.setText(r, 1, freqText(rx));
    table.set(r, 1, rx);
    grid.setTextColor(r, 1, freqColor(rx));
    const qint32 tx = qint32(params.number(slot::itemBase(2) + 2));
    if (tx > 0) {
        grid.setText(r, 2, freqText(tx));
        table.set(r, 2, tx);
    } else {
        grid.setText(r, 2, QString());
        table.set(r, 2, kNone);
    }
    grid.setTextColor(r, 2, freqColor(tx));
    for (int k = 3; k <= itemNum; ++k) {
        table.set(r, k, qint32(params.number(slot::itemBase(k) + 2)));
        grid.setText(r, k, itemText(r, k));
    }
    table.set(r, 0, 1);
}

void Program::mnuSaveDef() {
    const int r = popupRow;
    if (r < 1 || r > chNum)
        return;
    ini::Batch b(platform::confPath());
    for (int k = 1; k <= itemNum; ++k) {
        const int s = slot::itemBase(k) + 2;
        const QString v = QString::number(table.at(r, k));
        params.set(s, v);
        b.write(QString::fromLatin1(config::kModel), QString::number(freParaFir + s), v);
    }
    b.commit();
    grid.select(r, 1);
}

void Program::mnuDelOne() {
    const int r = popupRow;
    if (r < 1 || r > chNum)
        return;
    modified = true;
    DelOneChannel(r);
    table.set(r, 0, 1);
}

void Program::mnuDelAll() {
    modified = true;
    for (int ch = 1; ch <= chNum; ++ch) {
        DelOneChannel(ch);
        table.set(ch, 0, 1);
    }
}

// ---------------------------------------------------------------- test channel table

void Program::InitTestTable() {
    for (int t = 1; t <= kTableChannels; ++t)
        for (int i = 0; i <= testItemNum; ++i)
            testTable.set(t, i, kNone);
    testDataLoaded = false;
}

void Program::TestFreDef() {
    InitTestTable();
    ini::Batch b(platform::testPath());
    const QString sec = QString::fromLatin1(kTestChannelSection);
    for (int t = 1; t <= testChNum; ++t) {
        testTable.set(t, 0, 1);
        testTable.set(t, 1, qint32(ini::toLong(testSlot(709 + 2 * t))));
        testTable.set(t, 2, qint32(ini::toLong(testSlot(710 + 2 * t))));
        for (int i = 0; i <= 2; ++i)
            b.write(sec, QString::number(tableKey(i, t)), QString::number(testTable.at(t, i)));
    }
    b.commit();
}

// ---------------------------------------------------------------- data files

int Program::imageSize() const {
    return datNum + 1;
}

QString Program::imageFilePath() const {
    return platform::dataFile(params.slot(slot::ImageFile));
}

bool Program::storeImage() {
    QSaveFile f(imageFilePath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(image) != image.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void Program::InitTempArray() {
    image.fill(char(image::kBlank), imageSize());
    storeImage();
}

void Program::GenerateDatFolder() {
    QDir().mkpath(QFileInfo(tempDataPath).absolutePath());
    currentFile = tempDataPath;
    ui.statusFileChanged();
}

bool Program::SoftDisplay() {
    const int previousRange = modelRange;
    const long previousFlag = modelFreFlag;
    const int codeIndex = image::indexOf(int(modelFreAddr));
    if (codeIndex >= 0 && codeIndex < image.size()) {
        modelFreFlag = quint8(image[codeIndex]);
        config::writeSetting("ModelFreFlag", modelFreFlag);
    }
    GetModelType();
    SetGrid();
    InitDisConv();
    bool ok = storeImage();
    if (ok)
        ok = platform::LaunchWaitExe(platform::dataFile(params.slot(slot::FtodProgram))) == 0;
    if (!ok) {
        // The tables in memory still hold the previous data: go back to the range they
        // belong to (a later save would otherwise stamp the new range's model bytes onto
        // them) and show them again.
        if (modelRange != previousRange) {
            modelRange = previousRange;
            ReadModeInfo(true);
        }
        modelFreFlag = previousFlag;
        SavePara();
        ChTableShow();
        return false;
    }
    GetChTable();
    ChModifyFlag(-1);
    ChTableShow();
    // The converter has written the option values of the image: take them over, so a
    // later language switch carries these and not older ones.
    ReadOptItem();
    ui.imageShown();
    return true;
}

bool Program::SetConvert() {
    InitDisConv();
    if (!SaveChTable())
        return false;
    return platform::LaunchWaitExe(platform::dataFile(params.slot(slot::DtofProgram))) == 0;
}

void Program::NewFile() {
    if (!ui.askYesNo(lang[lang::AskClearAll]))
        return;
    InitChTable();
    ChModifyFlag(1);
    OptDefNow(0);
    currentFile = tempDataPath;
    ui.statusFileChanged();
    modified = true;
    InitTempArray();
    ChModifyFlag(-1);
    radioContacted = false;
    if (testModeShown)
        TestFreDef();
}

void Program::OpenFile() {
    if (modified && ui.askYesNo(lang[lang::AskSaveChanged])) {
        if (SaveAsFile() == SaveResult::Failed)
            return;
    }
    const QString path = ui.chooseOpenFile(QFileInfo(currentFile).absolutePath());
    if (path.isEmpty())
        return;
    openDataFile(path);
}

bool Program::openDataFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui.warn(lang[lang::OpenFailed]);
        return false;
    }
    const QByteArray bytes = f.read(image.size());
    if (f.error() != QFileDevice::NoError) {
        ui.warn(lang[lang::OpenFailed]);
        return false;
    }
    f.close();
    const QByteArray previous = image;
    const QString previousFile = currentFile;
    const bool shortFile = bytes.size() < image.size();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    std::fill(image.begin() + bytes.size(), image.end(), char(image::kBlank));
    if (!SoftDisplay()) {
        if (previous.size() == image.size())
            image = previous;
        storeImage();
        currentFile = previousFile;
        ui.statusFileChanged();
        ui.warn(lang[lang::ConvertFailed]);
        return false;
    }
    modified = false;
    radioContacted = false;
    currentFile = path;
    ui.statusFileChanged();
    SavePara();
    if (shortFile)
        ui.warn(lang[lang::FileShort]);
    return true;
}

Program::SaveResult Program::SaveFile() {
    if (modified) {
        if (!ui.askYesNo(lang[lang::AskSaveChanged]))
            return SaveResult::Cancelled;
        return SaveAsFile();
    }
    if (!SaveDatFile())
        return SaveResult::Failed;
    ChModifyFlag(-1);
    return SaveResult::Saved;
}

Program::SaveResult Program::SaveAsFile() {
    QString path = ui.chooseSaveFile(QFileInfo(currentFile).absolutePath());
    if (path.isEmpty())
        return SaveResult::Cancelled;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dat");
    const QString previous = currentFile;
    currentFile = path;
    if (!SaveDatFile()) {
        currentFile = previous;
        ui.statusFileChanged();
        return SaveResult::Failed;
    }
    ChModifyFlag(-1);
    return SaveResult::Saved;
}

bool Program::SaveDatFile() {
    bool ok = SetConvert();
    if (ok) {
        // Take the converted image back; it must be complete.
        QFile img(imageFilePath());
        ok = img.open(QIODevice::ReadOnly);
        if (ok) {
            const QByteArray bytes = img.read(image.size());
            ok = bytes.size() == image.size();
            if (ok)
                image = bytes;
        }
    }
    if (ok) {
        // The whole file is replaced at once, at exactly the image's length: a failure
        // leaves the old file as it was.
        QSaveFile out(currentFile);
        ok = out.open(QIODevice::WriteOnly) && out.write(image) == image.size() && out.commit();
    }
    if (!ok) {
        ui.warn(lang[lang::SaveFailed]);
        return false;
    }
    modified = false;
    ui.statusFileChanged();
    SavePara();
    return true;
}

// ---------------------------------------------------------------- options

void Program::OptDefNow(int mode) {
    const QString model = QString::fromLatin1(config::kModel);
    if (mode == 0) {
        {
            ini::Batch b(platform::confPath());
            for (int n = 1; n <= optNumMax; ++n) {
                const QString v = params.slot(slot::OptDefault + n);
                params.set(slot::OptCurrent + n, v);
                b.write(model, QString::number(freParaFir + slot::OptCurrent + n), v);
            }
            if (initDtmfPara == QLatin1String("yes")) {
                const QString d = QString::fromLatin1(config::kDtmf);
                for (int j = 1; j <= 220; ++j)
                    b.write(d, QString::number(20000 + j), QString::number(dtmf.defaults[j]));
            }
            b.commit();
        }
    } else if (mode == 1) {
        LangItemSwi();
        ini::Batch b(platform::confPath());
        for (int n = 1; n <= optNumMax; ++n)
            b.write(model, QString::number(freParaFir + slot::OptCurrent + n),
                    params.slot(slot::OptCurrent + n));
        b.commit();
    }
}

void Program::ReadOptItem() {
    const QString conf = platform::confPath();
    for (int s = slot::OptCurrent + 1; s <= slot::OptCurrent + kOptionSlotsReread; ++s)
        params.set(s, ini::read(conf, config::kModel, QString::number(freParaFir + s), "0", 5));
}

void Program::runEditor(int programSlot) {
    SavePara();
    QStringList before;
    for (int s = slot::OptCurrent + 1; s <= slot::OptCurrent + kOptionSlotsReread; ++s)
        before << params.slot(s);
    ui.setMainEnabled(false);
    platform::LaunchWaitExe(platform::dataFile(params.slot(programSlot)));
    ReadOptItem();
    for (int i = 0; i < kOptionSlotsReread; ++i)
        if (params.slot(slot::OptCurrent + 1 + i) != before[i])
            modified = true;
    ui.setMainEnabled(true);
    ui.bringToFront();
}

// ---------------------------------------------------------------- model and range

bool Program::confirmModel(int m, int r) {
    if (m == modelType && r == modelRange)
        return false;
    if (!ui.askYesNo(lang[lang::AskModelChange]))
        return false;
    modelType = int(bounded(m, 0, config::kMaxModels - 1));
    modelRange = int(bounded(r, 0, config::kMaxRanges - 1));
    freParaFir = modelList.block(modelType, modelRange);
    return true;
}

void Program::applyModelChange() {
    ReadModeInfo(true);
    OptDefNow(0);
    InitTempArray();
    SavePara();
    SetGrid();
    InitChTable();
    radioContacted = false;
    if (testModeShown)
        TestFreDef();
}

void Program::GetModelType() {
    const QString code = QString::number(modelFreFlag, 16).toUpper();
    for (int r = 0; r < config::kMaxRanges; ++r) {
        if (modelList.entry(modelType, r, 5) != code)
            continue;
        if (r != modelRange) {
            modelRange = r;
            ReadModeInfo(true);
            SavePara();
        }
        return;
    }
}

void Program::mnuAddFre() {
    SavePara();
    ui.setMainEnabled(false);
    platform::LaunchWaitExe(platform::dataFile(params.slot(slot::ExpandProgram)));
    ui.setMainEnabled(true);
    ui.bringToFront();
}

} // namespace progmain
