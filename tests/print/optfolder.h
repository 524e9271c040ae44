#pragma once
// A fresh data folder with the delivered CONF_6347.ini, and OPTI_6347 started in it the
// way the main program starts it.

#include "datafolder.h"
#include "ini.h"
#include "process.h"

#include <QString>

struct OptFolder {
    testsupport::DataFolder folder;
    static constexpr long kBase = 20000000; // the delivered English block

    OptFolder() { folder.installData({"CONF_6347.ini"}); }
    QString windir() const { return folder.windir(); }
    QString conf() const { return folder.file("CONF_6347.ini"); }
    bool set(const char* section, const QString& key, const QString& value) {
        return ini::write(conf(), section, key, value);
    }
    bool slot(int s, long value) {
        return set("Model", QString::number(kBase + s), QString::number(value));
    }
    QString get(const char* section, const QString& key) const {
        return ini::read(conf(), section, key, "absent", 1024);
    }
    QString slot(int s) const { return get("Model", QString::number(kBase + s)); }

    // Starts the program file of the build with WINDIR pointing here.
    testsupport::Run run(const QString& program = testsupport::builtProgram("OPTI_6347")) {
        return testsupport::run(program, {}, {20000, testsupport::unattended(windir())});
    }
};
