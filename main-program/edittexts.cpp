/*
 * Gives the texts for editing, CSV exchange and the recent list: in Chinese when language equals
 * kLangChinese, and in English for any other value. Several texts are templates whose %1, %2 and
 * %3 the caller fills with QString::arg. The CSV filter holds two filters split by ";;", as
 * QFileDialog expects. A value outside the enumeration falls through the switch to an empty
 * string.
 */
#include "edittexts.h"

#include "langtable.h"

namespace progmain {

QString editText(int language, EditText t) {
    const bool zh = language == kLangChinese;
    // The chosen literal is decoded as UTF-8, so the Chinese literals must be stored in UTF-8.
    auto pick = [zh](const char* c, const char* e) { return QString::fromUtf8(zh ? c : e); };
    switch (t) {
    case EditText::EditMenu:
        // The & marks the access key; the Chinese texts put it in parentheses after the word, as E
        // here.
        return pick("编辑(&E)", "&Edit");
    case EditText::Cut:
        return pick("剪切(&T)", "Cu&t");
    case EditText::Copy:
        return pick("复制(&C)", "&Copy");
    case EditText::Paste:
        return pick("粘贴(&P)", "&Paste");
    case EditText::ImportCsv:
        return pick("导入CSV(&I)...", "&Import CSV…");
    case EditText::ExportCsv:
        return pick("导出CSV(&E)...", "E&xport CSV…");
    case EditText::RecentFiles:
        return pick("最近的文件(&R)", "&Recent Files");
    case EditText::ClearRecent:
        return pick("清除列表(&C)", "&Clear List");
    case EditText::CsvFilter:
        return pick("CSV 文件 (*.csv);;所有文件 (*)", "CSV File (*.csv);;All Files (*)");
    case EditText::ImportTitle:
        return pick("导入CSV", "Import CSV");
    case EditText::ExportTitle:
        return pick("导出CSV", "Export CSV");
    case EditText::PasteTitle:
        return pick("粘贴信道", "Paste Channels");
    case EditText::ColLine:
        return pick("行", "Line");
    case EditText::ColChannel:
        return pick("信道", "Channel");
    case EditText::ColResult:
        return pick("结果", "Result");
    case EditText::ColReason:
        return pick("说明", "Reason");
    case EditText::Taken:
        return pick("取用", "taken");
    case EditText::Changed:
        return pick("改动后取用", "changed");
    case EditText::Refused:
        return pick("拒绝", "refused");
    case EditText::ImportReplaces:
        // Adjacent literals join into one string at compile time, so a long text stays a single
        // argument to pick.
        return pick("导入将替换整个信道表，文件中没有的信道将被清空。可以用“撤销”恢复。",
                    "The import replaces the whole channel list; channels the file does not name "
                    "become empty. Undo brings the old list back.");
    case EditText::NoFrequencyColumn:
        return pick("文件第一行没有 Frequency 列，不是信道表，未导入任何内容。",
                    "The first line of the file names no Frequency column, so it is not a "
                    "channel list; nothing was imported.");
    case EditText::NothingToPaste:
        return pick("剪贴板上没有信道。", "The clipboard holds no channels.");
    case EditText::ExportProblems:
        return pick("以下内容无法写入CSV文件:", "These values have no form in the CSV file:");
    case EditText::ReadFailedFix:
        return pick("请检查文件是否存在并且可读。", "Check that the file exists and can be read.");
    case EditText::WriteFailedFix:
        return pick("请选择有写入权限且空间足够的文件夹。",
                    "Choose a folder you may write to and that has room.");
    case EditText::DropUnknown:
        return pick("只能打开数据文件(*.dat)或导入CSV文件(*.csv)。",
                    "Only data files (*.dat) can be opened and CSV files (*.csv) imported.");
    case EditText::FileTooLarge:
        // %1 is the file, %2 its size and %3 the largest size a channel list may have.
        return pick("%1 有 %2,而信道表最多 %3。这不是信道表,未读取。",
                    "%1 is %2 large; a channel list is at most %3. It is not a channel list and "
                    "was not read.");
    case EditText::NotUtf8:
        return pick("%1 不是 UTF-8 或 UTF-16 文本(可能是其他编码,例如 GBK)。请把它另存为 UTF-8 "
                    "文本(电子表格中: CSV UTF-8)后重新导入。",
                    "%1 is neither UTF-8 nor UTF-16 text (another encoding, such as GBK or "
                    "Latin-1). Save it as UTF-8 text (in a spreadsheet: CSV UTF-8) and import it "
                    "again.");
    case EditText::Renumber:
        // %1 is the highest channel number in the file, %2 the radio's last channel and %3 the
        // channel the renumbering starts from; the two newlines split the question into three
        // lines.
        return pick("文件中的信道编号到 %1,而本电台只有信道 1 到 %2。\n是否把文件的各行从信道 %3 "
                    "起依次编号?\n(否: 保留文件的编号,超出的行不导入)",
                    "The file numbers its channels up to %1, but this radio has channels 1 to %2."
                    "\nNumber the file's rows from channel %3 on?\n(No: keep the file's numbers; "
                    "rows beyond the last channel are not taken)");
    case EditText::NoneInBand:
        // %1 is the number of frequencies in the file and %2 the radio's range; the text ends in a
        // yes-or-no question.
        return pick("文件中的 %1 个频率都不在本电台的频段 %2 内: 这是其他频段的信道表。\n"
                    "请先选择电台的型号和频段(选项 > 型号)。仍然导入?",
                    "None of the file's %1 frequencies lies in this radio's range %2: the list is "
                    "for another band.\nChoose the radio's model and range first (Option > "
                    "Model). Import it anyway?");
    case EditText::NotKept:
        // %1 names what the file holds that the radio's channels cannot keep.
        return pick("文件中的 %1 不会保留: 本电台的信道没有存放它们的地方。",
                    "The file's %1 are not kept: this radio's channels have no place for them.");
    }
    return QString();
}

} // namespace progmain
