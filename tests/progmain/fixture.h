/*
 * Builds a temporary data folder and a scripted user interface for the main program's tests.
 * Folder writes the configuration, the tone list and the test block through the platform paths,
 * and its ini readers look stored values back up. FakeUi records every question, warning and
 * notice and answers Yes/No questions from a queue. Started ties the two to a Program. Members are
 * built in declaration order, so the files exist before Program is constructed and loaded, and
 * Program is destroyed before the fake interface and the folder.
 */
#pragma once
// A small, complete data folder for the main program's tests: one model with two ranges
// in both languages, a five-code tone list, a test block, in a fresh temporary WINDIR.

#include "datafolder.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "program.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <map>
#include <memory>

namespace fixture {

using Settings = std::map<QString, QString>;

inline void writeFile(const QString& path, const QByteArray& text) {
    // Creates the parent directories first, so a path into a new subfolder can be written;
    // Truncate replaces any earlier content, so a test can overwrite a file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

// A shell script as a program of the data folder.
inline void writeProgram(const QString& name, const QByteArray& body) {
    const QString path = platform::dataFile(name);
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    // Owner gets read, write and execute and the group read and execute, so the script can be
    // started as a program; others get no access.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup);
}

// A data file of the fixture's model: `fill` in every byte, the model code of its blocks
// (which name no model code bytes, so FF FF, as the table-to-image converter writes it)
// and range code `range` (F1 is range 0, 0A range 1). A fill byte whose two hex digits are
// decimal digits keeps every frequency decodable.
inline QByteArray dataFile(char fill, int range = 0xF1) {
    QByteArray bytes(image::kSize, fill);
    bytes[image::modelParam(1)] = char(0xFF);
    bytes[image::modelParam(2)] = char(0xFF);
    // The default 0xF1 matches the 05=F1 range code that writeConf gives range 0 in the [Model]
    // section.
    bytes[image::kRangeCode] = char(range);
    return bytes;
}

struct Folder {
    testsupport::DataFolder dir;
    QString windir, data, mainFolder;

    // settings can override or drop entries of the default [Setting] section (see writeConf). The
    // program folder windir/programs/6347 is created before any file is written.
    explicit Folder(std::map<QString, QString> settings = {}) {
        windir = dir.windir();
        data = dir.data();
        mainFolder = windir + "/programs/6347";
        QDir().mkpath(mainFolder);
        writeConf(settings);
        writeQtDqt();
        writeTest();
    }

    // Both readers return what is stored now, so a test can check what the program wrote;
    // model(20000102), for example, reads key 20000102 of the [Model] section.
    QString conf() const { return platform::confPath(); }
    QString setting(const char* key) const {
        return ini::read(conf(), "Setting", key, "<none>", 200);
    }
    QString model(long key) const {
        return ini::read(conf(), "Model", QString::number(key), "<none>", 200);
    }

    // Appends one model block as ini lines, with each slot k written under key base+k, so slot 3
    // of base 10000000 becomes 10000003=13600000. Because std::map sorts its keys, the lines come
    // out in ascending slot order whatever the order of the initializer. low and high fill slots 3
    // and 4, chinese selects the Chinese texts of slots 40, 180 and 183 to 185, and code is
    // appended to WF_ in slot 54.
    static void block(QByteArray& out, long base, bool chinese, const QByteArray& code, long low,
                      long high) {
        std::map<int, QByteArray> s = {
            {3, QByteArray::number(qlonglong(low))},
            {4, QByteArray::number(qlonglong(high))},
            {20, "QT"},
            {21, "QTL"},
            {24, "grid.png"},
            {26, "5"},
            {27, "DATA_6347.dat"},
            {28, "8"},
            {29, "600"},
            {30, "330"},
            {31, "300"},
            {34, "6000"},
            {35, "8000"},
            {40, chinese ? "^信道|^接收|^发射|^解码|^编码|^宽窄" : "^Ch|^Rx|^Tx|^Dec|^Enc|<W/N"},
            {45, "255"},
            {46, "0"},
            {47, "OPTI_6347.exe"},
            {48, "FTOD_6347.exe"},
            {49, "DTOF_6347.exe"},
            {53, "1073"},
            {54, "WF_" + code},
            {59, "ADDF.exe"},
            {57, "ShowExpandFre"},
            {65, "DTMF.exe"},
            {64, "ShowDTMF"},
            {70, "5"},
            {71, "1200"},
            {72, "1200"},
            {73, "1000"},
            {74, "1000"},
            {75, "900"},
            {100, "RxFre"},
            {102, "14500000"},
            {120, "TxFre"},
            {122, "0"},
            {140, "CtcssDcsDec"},
            {142, "1"},
            {160, "CtcssDcsEnc"},
            {162, "0"},
            {180, chinese ? "宽|窄|中" : "Wide|Narrow|Mid"},
            {181, "3"},
            {182, "0"},
            {183, chinese ? "宽" : "Wide"},
            {184, chinese ? "窄" : "Narrow"},
            {185, chinese ? "中" : "Mid"},
            {501, "1"},
            {502, "2"},
            {503, "3"},
            {551, "0"},
            {552, "0"},
            {553, "0"},
        };
        for (auto& [k, v] : s)
            out += QByteArray::number(qlonglong(base + k)) + "=" + v + "\n";
    }

    void writeConf(const std::map<QString, QString>& settings) {
        std::map<QString, QString> st = {
            {"FirRun", "0"},          {"Language", "2"},   {"COM", "1"},
            {"ModelType", "0"},       {"ModelRange", "0"}, {"OptNumMax", "3"},
            {"ChannelLock", "ShowNo"}};
        // Caller settings replace defaults of the same key or add new keys.
        for (auto& [k, v] : settings)
            st[k] = v;
        QByteArray out = "[Setting]\n";
        // The value "<absent>" leaves the key out entirely, whereas an empty string still writes
        // the key with an empty value.
        for (auto& [k, v] : st)
            if (v != "<absent>")
                out += k.toUtf8() + "=" + v.toUtf8() + "\n";
        out += "[Model]\nModelListNum=300\n";
        // Language 1 writes the Chinese model list under the prefix 1000 and language 2 the
        // English list under 2000. Each key is the prefix plus two digits, so "1000" + "03" gives
        // key 100003, whose value 10000000 is the base of the first Chinese block.
        for (int lang : {1, 2}) {
            const QByteArray b = lang == 1 ? "1000" : "2000";
            const QByteArray blk = lang == 1 ? "1000" : "2000";
            const bool cn = lang == 1;
            out += b + "00=M1\n";
            out += b + "01=" + (cn ? "范围0" : "Range 0") + "\n" + b +
                   "02=" + (cn ? "描述0" : "Desc 0") + "\n" + b + "03=" + blk + "0000\n" + b +
                   "04=" + (cn ? "标题" : "Caption") + "\n" + b + "05=F1\n";
            out += b + "11=" + (cn ? "范围1" : "Range 1") + "\n" + b +
                   "12=" + (cn ? "描述1" : "Desc 1") + "\n" + b + "13=" + blk + "1000\n" + b +
                   "14=" + (cn ? "标题" : "Caption") + "\n" + b + "15=A\n";
            out += b + "21=None\n" + b.left(3) + "100=None\n";
        }
        // Four blocks, Chinese first and then English, with ranges 0 and 1 in each. Range 0 (code
        // F1) spans 13600000 to 17400000 and range 1 (code A) spans 40000000 to 48000000.
        block(out, 10000000, true, "F1", 13600000, 17400000);
        block(out, 10001000, true, "A", 40000000, 48000000);
        block(out, 20000000, false, "F1", 13600000, 17400000);
        block(out, 20001000, false, "A", 40000000, 48000000);
        writeFile(platform::confPath(), out);
    }

    void writeQtDqt() {
        // [QT] and [QTL] each have six entries under the same keys 0 to 5.
        writeFile(platform::qtdqtPath(),
                  "[QT]\n0=0000\n1=0670\n2=0719\n3=0744\n4=8023\n5=8025\n"
                  "[QTL]\n0=OFF\n1=67.0\n2=71.9\n3=74.4\n4=D023N\n5=D025N\n");
    }

    void writeTest() {
        // For each of the four block bases, slots 701 and 702 are set to 2, and for t = 1 and 2
        // slots 709+2t and 710+2t get frequencies. For base 10000000 and t = 1, that gives
        // 10000711=14501000 and 10000712=14601000.
        QByteArray out = "[Model]\n";
        for (long base : {10000000L, 10001000L, 20000000L, 20001000L}) {
            out += QByteArray::number(qlonglong(base + 701)) + "=2\n";
            out += QByteArray::number(qlonglong(base + 702)) + "=2\n";
            for (int t = 1; t <= 2; ++t) {
                out += QByteArray::number(qlonglong(base + 709 + 2 * t)) + "=1450" +
                       QByteArray::number(t) + "000\n";
                out += QByteArray::number(qlonglong(base + 710 + 2 * t)) + "=1460" +
                       QByteArray::number(t) + "000\n";
            }
        }
        writeFile(platform::testPath(), out);
    }
};

// Scripted answers for the questions and dialogs of the main program.
struct FakeUi : progmain::ProgramUi {
    std::deque<bool> answers; // Yes/No answers in order; No when empty
    QStringList questions, warnings, notices;
    QString openPath, savePath;
    int saveDialogs = 0;
    QRect geometry{150, 300, 8000, 6000};

    // The text is recorded before the answer is taken, so a test can check what was asked even
    // when the queue has run out.
    bool askYesNo(const QString& text) override {
        questions << text;
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void warn(const QString& text) override { warnings << text; }
    void statusNotice(const QString& text) override { notices << text; }
    // The first line of every warning: the language-table text, without the cause below.
    QStringList headlines() const {
        QStringList out;
        for (const QString& w : warnings)
            out << w.section(QLatin1Char('\n'), 0, 0);
        return out;
    }
    QString chooseOpenFile(const QString&) override { return openPath; }
    // Counts the calls, so a test can tell whether a save dialog appeared; every call returns the
    // same savePath.
    QString chooseSaveFile(const QString&) override {
        ++saveDialogs;
        return savePath;
    }
    QString caption() const override { return QStringLiteral("Caption of the first copy"); }
    QRect geometryTwips() const override { return geometry; }
};

// A started program on the fixture.
struct Started {
    Folder folder;
    FakeUi ui;
    std::unique_ptr<progmain::Program> p;
    // folder is initialized from the member list before the body runs, so the files are in place
    // when Program is built; load() runs immediately, so every test starts from a loaded program.
    explicit Started(std::map<QString, QString> settings = {}) : folder(std::move(settings)) {
        p = std::make_unique<progmain::Program>(ui, folder.mainFolder);
        p->load();
    }
};

} // namespace fixture
