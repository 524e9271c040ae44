#pragma once
// Typed access to CONF_6347.ini: the [Setting] keys with their defaults and read buffers,
// the model list, the model parameter block of the selected model and range, the feature
// switches and the [DTMF] block. Programs use these instead of spelling keys, defaults
// and buffers again. Numbers that index arrays elsewhere come back bounded.

#include "ini.h"
#include "language.h"
#include "platform.h"

#include <QString>
#include <QStringList>

#include <array>

namespace config {

// A key with the default and the read buffer one program uses for it.
struct Key {
    const char* name;
    const char* def;
    int buffer;
};

inline constexpr const char* kSetting = "Setting";
inline constexpr const char* kModel = "Model";
inline constexpr const char* kDtmf = "DTMF";

// [Setting] as the main program reads it.
namespace setting {
inline constexpr Key FirRun{"FirRun", "2", 3};
inline constexpr Key FirRunLangCheck{"FirRun", "1", 3};
inline constexpr Key Language{"Language", "2", 9};
inline constexpr Key COM{"COM", "1", 9};
inline constexpr Key CanGridMouseMove{"CanGridMouseMove", "yes", 9};
inline constexpr Key FactComProgress{"FactComProgress", "yes", 9};
inline constexpr Key ModelType{"ModelType", "0", 9};
inline constexpr Key ModelRange{"ModelRange", "0", 9};
inline constexpr Key FreParaFir{"FreParaFir", "10000000", 10};
inline constexpr Key OptNumMax{"OptNumMax", "49", 3};
inline constexpr Key CompanyCode{"CompanyCode", "", 75};
inline constexpr Key ChannelLock{"ChannelLock", "", 15};
inline constexpr Key ReadMcuVer{"ReadMcuVer", "no", 5};
inline constexpr Key McuVerTool{"McuVerTool", "", 35};
inline constexpr Key ModelFreFlag{"ModelFreFlag", "0", 5};
inline constexpr Key ModelFreAddr{"ModelFreAddr", "978", 5};
inline constexpr Key FreMin{"FreMin", "10000000", 15};
inline constexpr Key FreMax{"FreMax", "99900000", 15};
inline constexpr Key InitDtmfPara{"InitDtmfPara", "no", 5};
inline constexpr Key EngFont{"EngFont", "Times New Roman", 30};
inline constexpr Key ChsFont{"ChsFont", "宋体", 30};
inline constexpr Key GridChFontSize{"GridChFontSize", "10", 5};
inline constexpr Key ShowReadData{"ShowReadData", "0", 9};
inline constexpr Key AutoRwInterval{"AutoRwInterval", "2500", 10};
} // namespace setting

// Reads `key` of `section` in `file` with the key's default and buffer.
QString read(const Key& key, const QString& file = platform::confPath(),
             const char* section = kSetting);
long readLong(const Key& key, const QString& file = platform::confPath(),
              const char* section = kSetting);
// Writes a [Setting] key of CONF_6347.ini (or of `file`).
bool writeSetting(const char* name, const QString& value,
                  const QString& file = platform::confPath());
inline bool writeSetting(const char* name, long value, const QString& file = platform::confPath()) {
    return writeSetting(name, QString::number(value), file);
}

// The language of a stored number: 1 is Chinese; every other value counts as English.
radio::Language normalizeLanguage(long value);
// The number that stores `language`: 1 Chinese, 2 English.
long languageNumber(radio::Language language);

// Bounds of numbers that index arrays.
inline constexpr int kMaxModels = 20;      // model index t: 0..19
inline constexpr int kMaxRanges = 10;      // range index r: 0..9
inline constexpr int kModelListMax = 2000; // entries 0..2000
inline constexpr int kSlotMax = 1000;      // slots held 0..1000
inline constexpr int kSlotsRead = 700;     // slots read 0..700
inline constexpr int kMaxChannels = 100;
inline constexpr int kMaxItems = 10;
inline constexpr int kMaxImageIndex = 65535;

// Clamps `v` into [lo, hi].
inline long bounded(long v, long lo, long hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// ---- the model list ----

class ModelList {
  public:
    // Reads entries 0..ModelListNum (buffer 40, default "None") of the language's list:
    // keys 100000 + n for Chinese, 200000 + n for English.
    static ModelList read(radio::Language language, const QString& file = platform::confPath());

    int highest() const { return int(entries_.size()) - 1; }
    // Entry n, "None" when outside the list.
    QString entry(int n) const;
    QString entry(int t, int r, int field) const { return entry(t * 100 + r * 10 + field); }

    // Model names up to the first empty or "None" entry.
    QStringList models() const;
    // Range names of model t up to the first empty or "None" entry.
    QStringList ranges(int t) const;
    // Parameter block number (entry +3) of model t, range r; 0 when it is not a number.
    long block(int t, int r) const { return ini::toLong(entry(t, r, 3)); }

    static bool isEnd(const QString& e) { return e.isEmpty() || e == QLatin1String("None"); }

  private:
    QStringList entries_;
};

// ---- the model parameter block ----

class ModelParams {
  public:
    // Reads slots 0..700 of block `base` (buffer 30, default "0"); slot 40 again with 120.
    static ModelParams read(long base, const QString& file = platform::confPath());

    long base() const { return base_; }
    // Slot i (0..1000); an empty text outside.
    QString slot(int i) const;
    long number(int i) const { return ini::toLong(slot(i)); }
    // A feature switch is on only when the slot holds exactly the word.
    bool feature(int i, const char* word) const { return slot(i) == QLatin1String(word); }
    void set(int i, const QString& v);

    // Writes slot i back to CONF_6347.ini and keeps the copy in memory.
    bool write(int i, const QString& v, const QString& file = platform::confPath());

  private:
    long base_ = 0;
    std::array<QString, kSlotMax + 1> slots_;
};

// Slots of the parameter block with a fixed meaning.
namespace slot {
inline constexpr int FreLow = 3, FreHigh = 4, ModelParamFirst = 5, ModelParamLast = 12;
inline constexpr int QtDqt = 20, QtDqtList = 21, ReadSeq = 22, WriteSeq = 23, GridPicture = 24;
inline constexpr int LinkProgram = 25, CtcDcsMax = 26, ImageFile = 27, ChNumMax = 28;
inline constexpr int ColChWidth = 29, HeadRowHeight = 30, RowHeight = 31;
inline constexpr int MainHeight = 34, MainWidth = 35, ModelNumber = 39, GridFormat = 40;
inline constexpr int VersionText = 42, ReleaseText = 43, HelpFile = 44;
inline constexpr int OverColor = 45, DefColor = 46, OptionsProgram = 47, FtodProgram = 48;
inline constexpr int DtofProgram = 49, TestProgram = 50, ShowTestMode = 51, ShowHelpTopic = 52;
inline constexpr int DatNum = 53, WorkFolder = 54, TestAccess = 55, ShowPrintFile = 56;
inline constexpr int ShowExpandFre = 57, ExpandProgram = 59, MainLeft = 60, MainTop = 61;
inline constexpr int ShowBatchTestVal = 62, BatchProgram = 63, ShowDTMF = 64, DtmfProgram = 65;
inline constexpr int ShowKeyAssign = 66, KeyAssignProgram = 67, ChItemMax = 70;
inline constexpr int OptDefault = 500, OptCurrent = 550;
// Descriptor slots of channel item k (1-based): type word, default, value texts.
inline constexpr int itemBase(int k) {
    return 100 + 20 * (k - 1);
}
inline constexpr int itemColumnWidth(int k) {
    return 70 + k;
}
} // namespace slot

// Slots of the test parameter block: [Model] of TEST_6347.ini, key FreParaFir + slot (the
// block of the interface language). The main program, the test tool and the batch writer
// read it.
namespace testslot {
inline constexpr int First = 700, Last = 899;
inline constexpr int FreGridFormat = 700, ChNum = 701, ItemNum = 702, RowHeight = 703;
inline constexpr int ColumnWidth = 704; // + column 0..2 of the test frequency grid
// Test channel t (1..16) as last written to the radio.
inline constexpr int rxFreq(int t) {
    return 709 + 2 * t;
}
inline constexpr int txFreq(int t) {
    return 710 + 2 * t;
}
inline constexpr int Default = 800; // + alignment item 1..24: its default value
inline constexpr int Current = 824; // + alignment item 1..24: its current value
// The alignment grid's format; + item 1..9: the item's name.
inline constexpr int ItemGridFormat = 850;
// The test tool's texts.
inline constexpr int Caption = 860, FreFrame = 861, ChannelLabel = 865, ItemFrame = 866;
inline constexpr int Adjust = 867, Ok = 868, Cancel = 869, LeaveTestMode = 870;
inline constexpr int EnterTestMode = 871, WriteCurrent = 872, WriteDefaults = 873, Exit = 874;
inline constexpr int FailTitle = 875, NoAnswer = 876, WrongAnswer = 877, RxLabel = 878;
inline constexpr int TxLabel = 879, ProgressFrame = 880, CurrentToDefault = 881;
inline constexpr int OperationLabel = 884, AllCurrentToDefaults = 885;
// The main program's test frequency window.
inline constexpr int FreEditorCaption = 882, FreEditorOk = 883;
// The batch writer's grid format.
inline constexpr int BatchGridFormat = 886;
// + mode 1..25: the mode's command script (outside the text slots).
inline constexpr int Script = 900;
} // namespace testslot

// ---- [DTMF] ----

struct Dtmf {
    std::array<qint16, 221> defaults{}; // keys 10000 + j, j = 1..220
    std::array<qint16, 221> current{};  // keys 20000 + j
    static Dtmf read(const QString& file = platform::confPath());
};

} // namespace config
