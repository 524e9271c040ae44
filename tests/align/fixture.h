#pragma once
// A temporary data folder (WINDIR) with the delivered TEST_6347.ini and a small
// CONF_6347.ini, and a window stand-in that records what the logic shows, for the factory
// test's tests.

#include "alignment.h"
#include "datafolder.h"
#include "ini.h"
#include "platform.h"

#include <QRandomGenerator>

#include <map>

namespace alignfix {

// An access code made for this run only: no code is written down in the tests.
inline QString freshCode(int length = 12) {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code;
    for (int i = 0; i < length; ++i)
        code += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(32)]);
    return code;
}

// Block of the delivered data: English, range F1 (136..174 MHz).
inline constexpr long kBlock = 20000000;

// Test channels 1..n at 136.05 + 2.5 (t - 1) MHz, receive = transmit, in `testFile`.
inline void fillTestTable(const QString& testFile, int n) {
    ini::Batch b(testFile);
    for (int t = 1; t <= n; ++t) {
        const QString f = QString::number(13605000 + 250000 * (t - 1));
        b.write("TestChTable", QString::number(100000 + t), "1");
        b.write("TestChTable", QString::number(101000 + t), f);
        b.write("TestChTable", QString::number(102000 + t), f);
    }
    b.commit();
}

struct Folder {
    testsupport::DataFolder tmp;
    QString conf, test;

    explicit Folder(std::map<QString, QString> settings = {}) {
        conf = platform::confPath();
        test = platform::testPath();
        tmp.installData({"TEST_6347.ini"});
        std::map<QString, QString> s = {
            {"COM", "1"},         {"Language", "2"},      {"FreParaFir", "20000000"},
            {"TestItem", "9"},    {"FreLow", "13600000"}, {"FreHigh", "17400000"},
            {"OverColor", "255"}, {"DefColor", "0"}};
        for (const auto& [k, v] : settings)
            s[k] = v;
        ini::Batch b(conf);
        for (const auto& [k, v] : s)
            b.write("Setting", k, v);
        b.commit();
    }

    QString slot(int n) const {
        return ini::read(test, "Model", QString::number(kBlock + n), "<none>", 100);
    }
    void setSlot(int n, const QString& v) const {
        ini::write(test, "Model", QString::number(kBlock + n), v);
    }
    QString table(int key) const {
        return ini::read(test, "TestChTable", QString::number(key), "<none>", 20);
    }
    void setTable(int key, const QString& v) const {
        ini::write(test, "TestChTable", QString::number(key), v);
    }
    void fillTable(int n) const { fillTestTable(test, n); }
};

// Keeps the log lines and warnings of the logic and the exit code it ended with.
struct Host : align::AlignmentHost {
    QStringList lines, warnings;
    int ended = -1;
    void log(const QString& l) override { lines << l; }
    void warn(const QString& title, const QString& text) override {
        warnings << title + ": " + text;
    }
    void endProgram(int code) override { ended = code; }
};

} // namespace alignfix
