#pragma once
// The main program's state and procedures (the main module and the main window's
// logic): start-up and exit, the configuration of the selected model and range, the
// language, the channel tables, the memory image and data files, option values and the
// model choice. Windows call these procedures and refresh themselves through ProgramUi.

#include "channeltable.h"
#include "config.h"
#include "gridmodel.h"
#include "langtable.h"
#include "ports.h"
#include "programui.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QRect>

#include <array>
#include <memory>

namespace progmain {

class Program : public QObject {
    Q_OBJECT
  public:
    // `mainFolder`: the folder of the main program (working folders, Image/).
    Program(ProgramUi& ui, QString mainFolder, QObject* parent = nullptr);
    ~Program() override;

    enum class Start { Run, FirstStartEnded, SecondInstance };
    // The load handler of the main window: everything from the first instruction until
    // the user can work. Only Start::Run shows the window.
    Start load();

    // ---- configuration ----
    void GetSysLang();
    void ReadModeInfo(bool needRead);
    void SavePara();
    void ReadTestPara();
    void SetGrid();
    QString captionText() const;
    QString statusFileText() const; // "文件名:"/"File Name:" + current file
    QString text(int entry) const { return lang[entry]; }

    // ---- language ----
    void selectLanguage(int language); // the menu entries Chinese and English
    void SwiLangFace(int language);
    void LangItemSwi();

    // ---- exit ----
    void ExitSoft(bool unloadMe);
    // The main window's query-unload handler: true allows the close.
    bool queryUnload();
    void SetUnloadMe(bool showMessage, const QString& text);

    // ---- channel tables ----
    void GetChTable();
    bool SaveChTable();
    void ChTableShow();
    void InitChTable();
    void DelOneChannel(int row);
    void ChModifyFlag(int flag);
    void InitDisConv();
    void showChannel(int ch); // writes one used channel into the grid
    QString itemText(int ch, int item) const;
    QColor freqColor(qint32 f) const; // out-of-band or normal colour
    // The popup commands on `popupRow`.
    void mnuOpenCh();
    void mnuSaveDef();
    void mnuDelOne();
    void mnuDelAll();

    // ---- test channel table ----
    void InitTestTable();
    void TestFreDef();
    QString testSlot(int n) const;

    // ---- data files ----
    enum class SaveResult { Saved, Cancelled, Failed };
    void InitTempArray();
    void GenerateDatFolder();
    bool SoftDisplay();
    bool SetConvert();
    void NewFile();
    void OpenFile();
    bool openDataFile(const QString& path);
    SaveResult SaveFile();
    SaveResult SaveAsFile();
    bool SaveDatFile();
    QString imageFilePath() const;
    bool storeImage();

    // ---- options ----
    void OptDefNow(int mode);
    void ReadOptItem();
    // The Optional Features, DTMF and Key Assignment commands: slot of the program.
    void runEditor(int programSlot);

    // ---- model and range ----
    // The dialog's OK: true when (m, r) differs and the user confirmed the change.
    bool confirmModel(int m, int r);
    void applyModelChange();
    void GetModelType();
    void mnuAddFre();

    // ---- state (names as the main module has them) ----
    ProgramUi& ui;
    QString mainFolder;
    LangTable lang;
    int language = kLangEnglish;
    int port = 1;
    PortProbe ports;
    int modelType = 0, modelRange = 0;
    long freParaFir = 10000000;
    config::ModelList modelList;
    config::ModelParams params;
    std::array<QString, 1001> testSlots;
    int chNum = 0, itemNum = 0, testChNum = 0, testItemNum = 0;
    long freLow = 0, freHigh = 0;
    QString overColor, defColor;
    int datNum = 0, ctcDcsMax = 0;
    int modelNumber = 0, readSeq = 0, writeSeq = 0; // handed to the link
    QByteArray image;
    QString currentFile, tempDataPath;
    bool modified = false;
    bool radioContacted = false;
    bool testModeShown = false;
    bool firstWorkingStart = false;
    bool startupCompleted = false;
    bool unloadRequested = false;
    bool unloading = false;
    int lastAnswer = 0;
    QString currentFont;
    int gridFontSize = 10;
    config::Dtmf dtmf;
    QString canGridMouseMove, factComProgress, companyCode, channelLock, mcuVerTool;
    QString initDtmfPara, engFont, chsFont, makerLine;
    bool readMcuVer = false;
    int optNumMax = 49;
    long modelFreFlag = 0, modelFreAddr = 978, freMin = 10000000, freMax = 99900000;
    // Reset at start-up for the other windows.
    bool portClosed = true, testAccess = false, progressShown = false;
    bool printCover = false, printChannels = true, printOptions = true;

    ChannelTable table, testTable;
    bool testDataLoaded = false;
    CodeList codeList;
    QString lastQtDqt, lastQtDqtList;
    ChannelGridModel grid;
    int popupRow = 0; // the channel the popup menu acts on

    bool locked() const { return channelLock == QLatin1String("ShowLock"); }
    bool lockMenuShown() const {
        return channelLock == QLatin1String("ShowLock") || channelLock == QLatin1String("ShowNo");
    }

  signals:
    // The main window closes itself (SetUnloadMe).
    void unloadNow();
    // The language changed: windows set their texts again.
    void languageChanged();

  private:
    bool holdInstanceLock();
    int imageSize() const;
    std::unique_ptr<QLockFile> instanceLock_;
};

} // namespace progmain
