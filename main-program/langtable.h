#pragma once
// The interface texts of the main program: 170 entries by number, one table per language
// (Simplified Chinese and English). Menus, dialogs and message boxes take their
// texts from here; texts that depend on the radio model come from CONF_6347.ini.

#include "language.h"

#include <QString>

namespace progmain {

inline constexpr int kLangEntries = 170;

// Entry numbers used by name in the code.
namespace lang {
inline constexpr int ToolNew = 0, ToolOpen = 1, ToolSave = 2, ToolRead = 3, ToolWrite = 4;
inline constexpr int ToolPort = 5, ToolHelp = 6, ToolExit = 7, ToolPrint = 8;
inline constexpr int Notice = 70, AskExit = 73, AskClearAll = 74, AskSaveChanged = 82;
inline constexpr int PortNotSet = 75, PortOpenFailed = 81;
inline constexpr int FileName = 85, SaveFailed = 86, OpenFailed = 87, FileShort = 88;
inline constexpr int ConvertFailed = 89, SaveSettingsFailed = 90, Ready = 94;
inline constexpr int DeleteChannel = 110, DeleteAll = 112, SaveDefault = 113, OpenChannel = 114;
inline constexpr int ModelType = 120, Frequency = 121, ModelOk = 122, ModelCaption = 123;
inline constexpr int AskModelChange = 124, OccurError = 140, AlreadyRunning = 141;
inline constexpr int MakerTarmela = 55, MakerHalvern = 56;
inline constexpr int LockChannels = 47, AboutOk = 50, AboutTitleSuffix = 95, AboutFor = 96,
                     InterfaceLocked = 116;
inline constexpr int PortCaption = 60, PortSet = 61, PortLabel = 62, Ok = 63, Cancel = 64;
inline constexpr int PasswordCaption = 130, PasswordPrompt = 131, PasswordOk = 132,
                     PasswordError = 133;
inline constexpr int PrintCaption = 142, PrintItems = 143, PrintCover = 144, PrintOptions = 145,
                     PrintChannels = 146, PrintButton = 147, PrintCancel = 148;
} // namespace lang

// The text of entry `n` in `language`. Empty for entries that the program does not show
// and for numbers outside 0..169.
QString langText(radio::Language language, int n);

// The table filled for one language (`modSoftFace`).
class LangTable {
  public:
    // Fills every entry for `language`.
    void fill(radio::Language language);
    const QString& operator[](int n) const;
    radio::Language language() const { return language_; }

  private:
    radio::Language language_ = radio::Language::English;
    QString texts_[kLangEntries];
};

} // namespace progmain
