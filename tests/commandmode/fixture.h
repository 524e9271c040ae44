#pragma once
// A fresh data folder with the delivered OCOM_6347.ini, every COMn mapped to a device
// that does not exist (so no real port of the machine takes part), simulated radios on
// chosen ports, and the programs started as their callers start them.

#include "datafolder.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "process.h"
#include "simradio.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::fileBytes;
using testsupport::pcFrames;
using testsupport::putFile;

class CommandModeFixture : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    std::map<int, std::unique_ptr<radiosim::Simulator>> radios; // by COM number

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("RADIO_AUTOCLOSE_MS", "0");
        ASSERT_TRUE(folder.installData({"OCOM_6347.ini", "CONF_6347.ini", "TEST_6347.ini"}));
        for (int n = 1; n <= 16; ++n)
            ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts",
                       QStringLiteral("COM%1").arg(n), QStringLiteral("/nonexistent/tty%1").arg(n));
        folder.installPrograms({"OCOM_6347", "BATC_6347", "MCUT_6347"});
    }
    void TearDown() override {
        for (auto& [com, r] : radios)
            r->stop();
        radios.clear();
    }

    radiosim::Simulator& radio(int com, radiosim::Fault fault = {}, int baud = 0) {
        radiosim::Options o;
        o.baud = baud;
        o.fault = fault;
        auto& r = *(radios[com] = testsupport::startRadio(o, com));
        return r;
    }

    static QString ocomIni() { return platform::dataFile("OCOM_6347.ini"); }
    static QString transferPath() { return platform::dataFile("OCOM_COMM.dat"); }
    void setOcom(const char* key, const QString& value) {
        ASSERT_TRUE(ini::write(ocomIni(), "Config", key, value));
    }
    static QString comResult() { return ini::read(ocomIni(), "Config", "ComResult", "?", 10); }

    // Starts `program` from the data folder without arguments and waits for its end.
    static testsupport::Run run(const char* program, int limitMs = 30000) {
        return testsupport::run(platform::dataFile(program), {}, limitMs);
    }
    static int entries(const radiosim::Simulator& r) {
        int n = 0;
        for (const auto& f : pcFrames(r))
            n += f.startsWith(QByteArray("\x02TESTMODE"));
        return n;
    }
    // Radio memory bytes at addresses [from, from + n).
    static QByteArray memoryBytes(const radiosim::Simulator& r, int from, int n) {
        const auto m = r.memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()) + from, n);
    }
};
