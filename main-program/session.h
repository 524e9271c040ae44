#pragma once
// The session of the main program: what [Setting] and the model list say about this
// installation and the model and range chosen in it. The language and its text table,
// the serial port, the model parameter block of the selected model and range with the
// sizes, limits and colours taken from it, the test slots and the tone code list.
// Everything here is read from the configuration and written back to [Setting]; the
// user's data live in the Document.

#include "channeltable.h"
#include "config.h"
#include "ini.h"
#include "langtable.h"
#include "ports.h"
#include "result.h"

#include <QString>

#include <array>

namespace progmain {

class Session {
  public:
    explicit Session(QString mainFolder);

    // ---- start-up ----
    // The [Setting] values that start-up reads once (port, model, range, switches, fonts).
    void readStartSettings();
    // The first start on this machine picks the language from the system and a usable
    // port; true when it did (the window then centres itself).
    bool GetSysLang();
    // The first usable serial port when the configured one cannot be opened.
    void checkPort();
    // Everything that follows from the selected model and range: the parameter block,
    // the sizes and limits, the test slots, the tone code list. Writes [Setting] back.
    radio::Result ReadModeInfo();
    // Only the model list and the language's texts, writing nothing (what a second copy
    // needs for the caption it hands over).
    void readModelList();

    // ---- writes to [Setting] a later step depends on ----
    radio::Result SavePara() const;
    // The keys the converters read: without them a converter works on another range.
    radio::Result InitDisConv() const;

    // ---- changes ----
    void setLanguage(radio::Language language);
    // The language block of the parameters follows the language (LangItemSwi).
    void LangItemSwi();
    // A new model and range chosen in the model dialog (clamped to the list).
    void selectModel(int model, int range);
    // The range that a radio's range code selects.
    void selectRange(int range);
    void setPort(int port);
    void setModelFreFlag(long flag) { modelFreFlag_ = flag; }
    // A value of the parameter block as the configuration now holds it (options, defaults).
    void setParam(int slot, const QString& value) { params_.set(slot, value); }
    // The lock's switch ("ShowLock", "ShowNo", other): the lock changes it in place.
    QString& channelLockState() { return channelLock_; }

    // ---- what the session says ----
    QString text(int entry) const { return lang_[entry]; }
    const QString& mainFolder() const { return mainFolder_; }
    radio::Language language() const { return language_; }
    bool chinese() const { return language_ == radio::Language::Chinese; }
    QString font() const { return currentFont_; }
    int gridFontSize() const { return gridFontSize_; }
    int port() const { return port_; }
    PortProbe& ports() { return ports_; }
    int modelType() const { return modelType_; }
    int modelRange() const { return modelRange_; }
    long freParaFir() const { return freParaFir_; }
    const config::ModelList& modelList() const { return modelList_; }
    const config::ModelParams& params() const { return params_; }
    QString testSlot(int n) const;
    const CodeList& codeList() const { return codeList_; }

    int chNum() const { return chNum_; }
    int itemNum() const { return itemNum_; }
    int testChNum() const { return testChNum_; }
    int testItemNum() const { return testItemNum_; }
    int datNum() const { return datNum_; }
    int imageSize() const { return datNum_ + 1; }
    int optNumMax() const { return optNumMax_; }
    long freLow() const { return freLow_; }
    long freHigh() const { return freHigh_; }
    long freMin() const { return freMin_; }
    long freMax() const { return freMax_; }
    QString overColor() const { return overColor_; }
    QString defColor() const { return defColor_; }
    long modelFreFlag() const { return modelFreFlag_; }
    long modelFreAddr() const { return modelFreAddr_; }
    int readSeq() const { return readSeq_; }
    int writeSeq() const { return writeSeq_; }

    bool testModeShown() const { return testModeShown_; }
    bool firstWorkingStart() const { return firstWorkingStart_; }
    bool dtmfDefaults() const { return initDtmfPara_ == QLatin1String("yes"); }
    const config::Dtmf& dtmf() const { return dtmf_; }
    QString canGridMouseMove() const { return canGridMouseMove_; }
    bool percentProgress() const { return factComProgress_ == QLatin1String("yes"); }
    QString factComProgress() const { return factComProgress_; }
    bool readMcuVer() const { return readMcuVer_; }
    QString mcuVerTool() const { return mcuVerTool_; }
    // The maker named by CompanyCode in the interface language, or empty.
    QString makerLine() const { return makerLine_; }
    bool locked() const { return channelLock_ == QLatin1String("ShowLock"); }
    bool lockMenuShown() const {
        return channelLock_ == QLatin1String("ShowLock") || channelLock_ == QLatin1String("ShowNo");
    }

    // A feature switch of the parameter block: on only when the slot holds its word.
    bool feature(int slot, const char* word) const { return params_.feature(slot, word); }
    // The file of the data folder that a parameter slot names (programs, image file).
    QString dataFileOfSlot(int slot) const;
    // The model's working copy of the image ("<main folder>/<work folder>/TempData.dat").
    QString tempDataPath() const { return tempDataPath_; }
    // Caption of the main window: title, range name, range description.
    QString captionText() const;

  private:
    void ReadTestPara();

    QString mainFolder_;
    LangTable lang_;
    radio::Language language_ = radio::Language::English;
    int port_ = 1;
    PortProbe ports_;
    int modelType_ = 0, modelRange_ = 0;
    long freParaFir_ = 10000000;
    config::ModelList modelList_;
    config::ModelParams params_;
    std::array<QString, 1001> testSlots_;
    int chNum_ = 0, itemNum_ = 0, testChNum_ = 0, testItemNum_ = 0;
    long freLow_ = 0, freHigh_ = 0;
    QString overColor_, defColor_;
    int datNum_ = 0, ctcDcsMax_ = 0;
    int readSeq_ = 0, writeSeq_ = 0;
    QString tempDataPath_;
    bool testModeShown_ = false;
    bool firstWorkingStart_ = false;
    QString currentFont_;
    int gridFontSize_ = 10;
    config::Dtmf dtmf_;
    QString canGridMouseMove_, factComProgress_, companyCode_, channelLock_, mcuVerTool_;
    QString initDtmfPara_, engFont_, chsFont_, makerLine_;
    bool readMcuVer_ = false;
    int optNumMax_ = 49;
    long modelFreFlag_ = 0, modelFreAddr_ = 978, freMin_ = 10000000, freMax_ = 99900000;
    CodeList codeList_;
    QString lastQtDqt_, lastQtDqtList_;
};

// Commits `b`, the settings written to `file`; a failure names the file and the fix.
radio::Result commitSettings(ini::Batch& b, const QString& file);

} // namespace progmain
