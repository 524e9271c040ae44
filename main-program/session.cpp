/*
 * Reads the session's settings from the configuration and writes selected keys back to [Setting].
 * readStartSettings runs first and clamps model, range and sizes. ReadModeInfo then loads the
 * model list and takes the block number for the chosen model and range. It reads that block, the
 * test slots and the sizes from it, writes [Setting] through SavePara, and reloads the tone code
 * list only when its source keys changed. The setters change fields and write nothing.
 */
#include "session.h"

#include "fileio.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "texts.h"

namespace progmain {

using radio::say;
using radio::Text;

using config::bounded;
namespace slot = config::slot;
namespace setting = config::setting;

namespace {
constexpr int kOptionSlotsReread = 49; // slots 551..599, whatever the option count
constexpr int kMaxTestChannels = image::kTestChannelCount, kMaxTestItems = 5, kMaxCodes = 300;
constexpr long kChineseBlockLimit = 19999999; // blocks above this are the English ones
// The step LangItemSwi adds or removes to move a block number between the two language groups.
constexpr long kLanguageBlockStep = 10000000;

// A [Setting] batch that says which file could not be written and what to do.
} // namespace

// An empty Result means success; a failure carries the file name and the advice text.
radio::Result commitSettings(ini::Batch& b, const QString& file) {
    if (b.commit())
        return {};
    return radio::Result::failure(say(Text::SettingsNotWritten).arg(file),
                                  say(Text::FixDataFolderWritable));
}

Session::Session(QString mainFolder) : mainFolder_(std::move(mainFolder)) {
    // Fills the text table for the default language, so text() works before any setting is read.
    lang_.fill(language_);
}

void Session::readStartSettings() {
    language_ = config::normalizeLanguage(config::readLong(setting::Language));
    lang_.fill(language_);
    port_ = int(config::readLong(setting::COM));
    canGridMouseMove_ = config::read(setting::CanGridMouseMove);
    factComProgress_ = config::read(setting::FactComProgress);
    // Clamped to the lists' maximum sizes, not to the entries the model list holds; the model
    // dialog deals with a stored index beyond those.
    modelType_ = int(bounded(config::readLong(setting::ModelType), 0, config::kMaxModels - 1));
    modelRange_ = int(bounded(config::readLong(setting::ModelRange), 0, config::kMaxRanges - 1));
    freParaFir_ = config::readLong(setting::FreParaFir);
    optNumMax_ = int(bounded(config::readLong(setting::OptNumMax), 0, kOptionSlotsReread));
    companyCode_ = config::read(setting::CompanyCode);
    channelLock_ = config::read(setting::ChannelLock);
    // Here and in the accessors, a switch is on only for the exact lowercase word yes.
    readMcuVer_ = config::read(setting::ReadMcuVer) == QLatin1String("yes");
    mcuVerTool_ = config::read(setting::McuVerTool);
    modelFreFlag_ = config::readLong(setting::ModelFreFlag);
    modelFreAddr_ = config::readLong(setting::ModelFreAddr);
    freMin_ = config::readLong(setting::FreMin);
    freMax_ = config::readLong(setting::FreMax);
    initDtmfPara_ = config::read(setting::InitDtmfPara);
    // Without InitDtmfPara set to yes, dtmf_ keeps its default-constructed value.
    if (dtmfDefaults())
        dtmf_ = config::Dtmf::read(platform::confPath());
    engFont_ = config::read(setting::EngFont);
    chsFont_ = config::read(setting::ChsFont);
    gridFontSize_ = int(bounded(config::readLong(setting::GridChFontSize), 1, 72));
    // Clearing the remembered tone list keys makes the next ReadModeInfo load the code list.
    lastQtDqt_.clear();
    lastQtDqtList_.clear();
}

// Returns false without writing when FirRunLangCheck reads zero. Otherwise it writes the language
// chosen from the system locale and, when autoChoose finds a port above 0, that port. language_
// and port_ are left unchanged here.
bool Session::GetSysLang() {
    if (config::readLong(setting::FirRunLangCheck) == 0)
        return false;
    config::writeSetting("FirRun", QStringLiteral("0"));
    const int lcid = platform::systemLcid();
    config::writeSetting(
        "Language",
        config::languageNumber(lcid == 2052 ? radio::Language::Chinese : radio::Language::English));
    firstWorkingStart_ = true;
    const int n = ports_.autoChoose();
    if (n > 0)
        config::writeSetting("COM", long(n));
    return true;
}

// A port that verdictCom accepts is kept. Otherwise the port autoChoose finds replaces it in
// memory and in [Setting]; when none is found, the configured port stays.
void Session::checkPort() {
    if (ports_.verdictCom(port_))
        return;
    const int n = ports_.autoChoose();
    if (n > 0) {
        port_ = n;
        config::writeSetting("COM", long(n));
    }
}

void Session::readModelList() {
    // The font follows the current language, so this must run after a language change to pick the
    // matching one.
    currentFont_ = chinese() ? chsFont_ : engFont_;
    modelList_ = config::ModelList::read(language_, platform::confPath());
    lang_.fill(language_);
}

radio::Result Session::ReadModeInfo() {
    const QString conf = platform::confPath();
    readModelList();
    // Replaces whatever freParaFir_ held, including a value set by LangItemSwi, with the list's
    // block for the current pair.
    freParaFir_ = modelList_.block(modelType_, modelRange_);
    params_ = config::ModelParams::read(freParaFir_, conf);
    tempDataPath_ = mainFolder_ + QLatin1Char('/') + params_.slot(slot::WorkFolder) +
                    QStringLiteral("/TempData.dat");
    // Test slots are read at keys freParaFir_ + n, so this must come after the block number is
    // set.
    ReadTestPara();

    // Sizes are clamped to the table's capacity: a ChNumMax above kTableChannels becomes
    // kTableChannels.
    chNum_ = int(bounded(params_.number(slot::ChNumMax), 0, kTableChannels));
    itemNum_ = int(bounded(params_.number(slot::ChItemMax), 0, kTableItems));
    freLow_ = params_.number(slot::FreLow);
    freHigh_ = params_.number(slot::FreHigh);
    overColor_ = params_.slot(slot::OverColor);
    defColor_ = params_.slot(slot::DefColor);
    datNum_ = int(bounded(params_.number(slot::DatNum), 0, config::kMaxImageIndex));
    readSeq_ = int(params_.number(slot::ReadSeq));
    writeSeq_ = int(params_.number(slot::WriteSeq));
    ctcDcsMax_ = int(bounded(params_.number(slot::CtcDcsMax), 0, kMaxCodes));
    testModeShown_ = params_.feature(slot::ShowTestMode, "ShowTestMode");
    testChNum_ = int(bounded(ini::toLong(testSlot(config::testslot::ChNum)), 0, kMaxTestChannels));
    testItemNum_ = int(bounded(ini::toLong(testSlot(config::testslot::ItemNum)), 0, kMaxTestItems));

    // The write result is kept and returned at the end, so a failed write still leaves the code
    // list and maker line set.
    radio::Result saved = SavePara();

    const QString qtdqt = params_.slot(slot::QtDqt), qtdqtList = params_.slot(slot::QtDqtList);
    // Reloads only when the QTDQT or QTDQTList slot changed since the last load. A change to
    // CtcDcsMax alone does not reload the list.
    if (qtdqt != lastQtDqt_ || qtdqtList != lastQtDqtList_) {
        codeList_.load(platform::qtdqtPath(), qtdqtList, ctcDcsMax_);
        lastQtDqt_ = qtdqt;
        lastQtDqtList_ = qtdqtList;
    }
    // Set every time, since the language may have changed while the list did not.
    codeList_.setNoneText(say(Text::NoTone, language_));

    // Two known company codes each select a maker line from the text table; any other code leaves
    // it empty.
    if (companyCode_ == QLatin1String("HALVERN"))
        makerLine_ = lang_[lang::MakerHalvern];
    else if (companyCode_ == QLatin1String("TARMELA"))
        makerLine_ = lang_[lang::MakerTarmela];
    else
        makerLine_.clear();
    return saved;
}

void Session::ReadTestPara() {
    const QString file = platform::testPath();
    for (auto& s : testSlots_)
        s.clear();
    // Slot n reads key freParaFir_ + n of [Model] in the test file, with default "0". Slots
    // outside First..Last stay empty after the clear.
    for (int n = config::testslot::First; n <= config::testslot::Last; ++n)
        testSlots_[n] = ini::read(file, "Model", QString::number(freParaFir_ + n), "0", 50);
}

QString Session::testSlot(int n) const {
    // A slot number outside 0..kSlotMax gives empty text instead of indexing the array.
    return n >= 0 && n <= config::kSlotMax ? testSlots_[n] : QString();
}

radio::Result Session::SavePara() const {
    // Every key goes into one batch and reaches the file only on commit; a failed commit names the
    // configuration file.
    ini::Batch b(platform::confPath());
    const QString s = QString::fromLatin1(config::kSetting);
    b.write(s, "Language", QString::number(config::languageNumber(language_)));
    b.write(s, "COM", QString::number(port_));
    b.write(s, "ModelType", QString::number(modelType_));
    b.write(s, "ModelRange", QString::number(modelRange_));
    b.write(s, "FreParaFir", QString::number(freParaFir_));
    b.write(s, "ModelFreFlag", QString::number(modelFreFlag_));
    b.write(s, "OverColor", overColor_);
    b.write(s, "DefColor", defColor_);
    b.write(s, "FreLow", QString::number(freLow_));
    b.write(s, "FreHigh", QString::number(freHigh_));
    return commitSettings(b, platform::confPath());
}

// Every value written comes from ReadModeInfo, so this must follow it to describe the current
// block.
radio::Result Session::InitDisConv() const {
    ini::Batch b(platform::confPath());
    const QString s = QString::fromLatin1(config::kSetting);
    b.write(s, "FreLow", QString::number(freLow_));
    b.write(s, "FreHigh", QString::number(freHigh_));
    b.write(s, "ChNumMax", QString::number(chNum_));
    b.write(s, "ChItemMax", QString::number(itemNum_));
    b.write(s, "FreParaFir", QString::number(freParaFir_));
    b.write(s, "QTDQT", params_.slot(slot::QtDqt));
    b.write(s, "QTDQTList", params_.slot(slot::QtDqtList));
    b.write(s, "CtcDcsMax", QString::number(ctcDcsMax_));
    b.write(s, "DatNum", QString::number(datNum_));
    b.write(s, "TestChNum", QString::number(testChNum_));
    b.write(s, "TestItemNum", QString::number(testItemNum_));
    return commitSettings(b, platform::confPath());
}

void Session::setLanguage(radio::Language language) {
    language_ = language;
}

// Moves the block number into the language's group. Chinese uses numbers up to 19999999 and
// English those above, so 10000050 becomes 20000050 for English; a number already in the right
// group is left alone.
void Session::LangItemSwi() {
    if (chinese() && freParaFir_ > kChineseBlockLimit)
        freParaFir_ -= kLanguageBlockStep;
    else if (!chinese() && freParaFir_ <= kChineseBlockLimit)
        freParaFir_ += kLanguageBlockStep;
}

void Session::selectModel(int model, int range) {
    // Clamped before the list lookup, so the block number belongs to the clamped pair.
    modelType_ = int(bounded(model, 0, config::kMaxModels - 1));
    modelRange_ = int(bounded(range, 0, config::kMaxRanges - 1));
    freParaFir_ = modelList_.block(modelType_, modelRange_);
}

void Session::selectRange(int range) {
    // Only the range changes; freParaFir_ keeps its value until ReadModeInfo recomputes it.
    modelRange_ = int(bounded(range, 0, config::kMaxRanges - 1));
}

void Session::setPort(int port) {
    port_ = port;
}

QString Session::dataFileOfSlot(int s) const {
    return platform::dataFile(params_.slot(s));
}

QString Session::captionText() const {
    // Joins columns 4, 1 and 2 of the current model list entry with a gap of three spaces.
    const QString gap = QStringLiteral("   ");
    return modelList_.entry(modelType_, modelRange_, 4) + gap +
           modelList_.entry(modelType_, modelRange_, 1) + gap +
           modelList_.entry(modelType_, modelRange_, 2);
}

} // namespace progmain
