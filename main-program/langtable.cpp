/*
 * Maps numbered interface texts to Chinese or English. A constant table of number, Chinese and
 * English triples serves two paths. langText scans it linearly for one-off lookups.
 * LangTable::fill copies the whole table for one language into a fixed array of kLangEntries
 * strings, which operator[] then reads by index. Until fill has run, every entry of a LangTable
 * reads empty. Both paths take the Chinese column only for Language::Chinese and the English
 * column for any other value.
 */
#include "langtable.h"

namespace progmain {
namespace {

// One numbered text in both languages. fill uses n directly as the index into LangTable's array,
// so every n in the table must lie in 0..kLangEntries-1, that is 0..169.
struct Entry {
    int n;
    const char* chinese;
    const char* english;
};

// Entries not listed here are empty in both languages. 87 to 90 carry the messages of
// failed file reads, conversions and settings writes, 108 and 149 the print preview's
// caption and its PDF export, which the original set did not have.
constexpr Entry kEntries[] = {
    {0, "新建", "New"},
    {1, "打开", "Open"},
    {2, "保存", "Save"},
    {3, "读频", "Read"},
    {4, "写频", "Write"},
    {5, "串口", "Port"},
    {6, "帮助", "Help"},
    {7, "退出", "Exit"},
    {8, "打印", "Print"},
    {20, "文件(&F)", "&File"},
    {21, "新建(&N)", "&New"},
    {22, "打开(&O)", "&Open"},
    {23, "保存(&S)", "&Save"},
    {24, "另存为(&A)", "S&ave As"},
    {25, "退出(&Q)", "&Exit"},
    {26, "编程(&P)", "&Program"},
    {27, "读频(&R)", "&Read"},
    {28, "写频(&W)", "&Write"},
    {29, "选项(&O)", "&Option"},
    {30, "可选功能(&F)", "Optional &Feature"},
    {31, "设置(&S)", "&Settings"},
    {32, "通信端口(&P)", "&Communication Port"},
    {33, "语言设置(&L)", "&Language Settings"},
    {34, "中文简体(&C)", "&Chinese"},
    {35, "English(&E)", "&English"},
    {36, "帮助(&H)", "&Help"},
    {37, "帮助主题(&T)", "Help &Topic"},
    {38, "关于(&A)", "&About"},
    {39, "机型(&M)", "&Model"},
    {40, "测试模式(&T)", "&Test Mode"},
    {41, "测试频率(&F)", "Test &Frequency"},
    {42, "批写测试数据(&B)", "&Batch Write Test Data"},
    {43, "打印(&P)", "&Print"},
    {44, "可选频段(&A)", "&Additional frq. range"},
    {45, "DTMF(双音多频)(&D)", "&DTMF"},
    {46, "键设定(&K)", "&Key Assignment"},
    {47, "锁定信道界面(&L)", "&Lock Channel Interface"},
    {48, "自动读写频率(&F)", "&Auto Read/Write Radio"},
    {49, "对讲机版本(&V)", "&Radio Version"},
    {50, "确定", "OK"},
    {51, "机型:", "Model:"},
    {52, "频段:", "Frequency:"},
    {53, "版本:", "Version:"},
    {54, "时间:", "Time:"},
    {55, "塔梅拉通信设备有限公司", "Tarmela Communications Ltd."},
    {56, "哈尔文无线电有限公司", "Halvern Radio Ltd."},
    {60, "通信端口设置", "Communication Port"},
    {61, "设置", "Set"},
    {62, "通信端口", "Communication Port"},
    {63, "确定", "OK"},
    {64, "取消", "Cancel"},
    {70, "提示", "Notice"},
    {73, "你要退出吗?", "Are you sure you want to exit?"},
    {74, "当前所有信道数据将被清除，是否继续?", "All data will be cleared,continue?"},
    {75, "通信端口未设置,请先选择 \"设置\" -> \"通信端口\" 选择串口",
     "Failed to open port,Please set communication port first!"},
    {76, "正在通信，请稍候", "Communicating, wait a minute"},
    {77, "通信成功", "Communication success"},
    {79, "通信出错，请检查连线及串口的选择!",
     "Communication failed, please check communication port!"},
    {80, "通信失败", "Communication failed"},
    {81, "打开端口失败，请选择其它端口!", "Failed to open port!"},
    {82, "文件内容已经改变,想保存文件吗?", "The data have changed. Do you want to save them now?"},
    {85, "文件名:", "File Name:"},
    {86, "写文件出错!", "Save file failed!"},
    {87, "读文件出错!", "Open file failed!"},
    {88, "文件比对讲机数据短，缺少的字节已填为空白(FF)。",
     "The file is shorter than a radio image; the missing bytes are blank (FF)."},
    {89, "数据转换失败，数据未改变!", "Data conversion failed; the data are unchanged!"},
    {90, "设置未能保存!", "The settings could not be saved!"},
    {94, "就绪", "Ready"},
    {95, "系列对讲机编程软件", "Radio Programming Software"},
    {96, "用于", "For"},
    {100, "读频(&R)", "&Read"},
    {101, "写频(&W)", "&Write"},
    {102, "通信", "Communicate"},
    {105, "正在打印，请稍候...", "Printing，Please wait..."},
    {106, "打印出错!", "Print occur error!"},
    {108, "打印预览", "Print Preview"},
    {110, "删除信道", "Delete channel"},
    {112, "删除所有信道", "Delete all channels"},
    {113, "存为默认值", "Save as default"},
    {114, "开启信道", "Open channel"},
    {116, "信道界面已锁定", "Interface Locked"},
    {120, "机型", "Model Type"},
    {121, "频段", "Frequency"},
    {122, "确定", "OK"},
    {123, "选择机型", "Model Information"},
    {124, "确定删除所有的信道数据?", "Frequency data will be cleared!"},
    {130, "密码", "Password"},
    {131, "请输入密码:", "Please Input Correct Password:"},
    {132, "确定", "OK"},
    {133, "密码错误!", "Password Error!"},
    {134, "请先从对讲机读数据!", "Please read data from radio first!"},
    {135, "没有测试频率,请先写入测试频率!", "Please write test frequency to radio first!"},
    {140, "出现错误!", "Occur error!"},
    {141, "软件正在运行!", "Software is running now!"},
    {142, "选择打印内容", "Select Print Content"},
    {143, "项目", "Item"},
    {144, "封面", "Cover"},
    {145, "整机设置项", "Radio Settings"},
    {146, "信道信息", "Channel Information"},
    {147, "打印", "Print"},
    {148, "取消", "Cancel"},
    {149, "导出PDF…", "Export PDF…"},
    {150, "自动读写设置", "Auto Read/Write Setting"},
    {151, "通信时间间隔", "Interval Time"},
    {152, "批量写入频率", "Write to Radio"},
    {153, "批量读取频率", "Read from Radio"},
    {154, "显示通信过程", "Show Progress"},
    {155, "自动读写", "Auto Read/Write"},
    {156, "通信进程", "Communication"},
    {157, "成功次数", "Times"},
};

} // namespace

// Returns the first row whose number equals n, so a repeated number would be shadowed by its
// earlier row. Numbers with no row, including negatives and 170 and above, fall through to an
// empty string. For example, n = 88 with English yields the notice about a file shorter than a
// radio image.
QString langText(radio::Language language, int n) {
    for (const Entry& e : kEntries)
        if (e.n == n)
            return QString::fromUtf8(language == radio::Language::Chinese ? e.chinese : e.english);
    return QString();
}

void LangTable::fill(radio::Language language) {
    // The language is stored before the texts, so language() reports the language the array now
    // holds.
    language_ = language;
    // Every slot is cleared before filling. A change of language therefore leaves no text of the
    // previous language under numbers the table does not list.
    for (QString& t : texts_)
        t.clear();
    // Each row is written at its own number. A repeated number would keep the last row's text,
    // whereas langText returns the first.
    for (const Entry& e : kEntries)
        texts_[e.n] =
            QString::fromUtf8(language == radio::Language::Chinese ? e.chinese : e.english);
}

const QString& LangTable::operator[](int n) const {
    // Out-of-range numbers get a reference to this function-local static rather than to an array
    // slot, so a caller may keep the returned reference. For example, n = -1 and n = 170 both read
    // empty.
    static const QString empty;
    if (n < 0 || n >= kLangEntries)
        return empty;
    return texts_[n];
}

} // namespace progmain
