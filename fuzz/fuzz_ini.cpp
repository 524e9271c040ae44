// Random bytes as an INI file: reading never crashes, and a write changes exactly the
// key written: every other key of every section reads as before, and the written key
// reads back as written.

#include "ini.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString file = dir.filePath("f.ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    ini::clearCache();

    struct Seen {
        QString section, key, value;
    };
    QList<Seen> before;
    const QStringList sections = ini::sections(file);
    for (const QString& s : sections)
        for (const QString& k : ini::keys(file, s))
            before << Seen{s, k, ini::read(file, s, k, "\x01", 100000)};

    // Write to a section and key taken from the input when it has some.
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.last();
    const QStringList keys = ini::keys(file, section);
    const QString key = keys.isEmpty() ? QStringLiteral("k") : keys.first();
    const QString value = QStringLiteral("written value");
    if (!ini::write(file, section, key, value))
        return 0;

    ini::clearCache();
    if (ini::read(file, section, key, "", 1000) != value) {
        fprintf(stderr, "written key reads back as '%s'\n",
                qPrintable(ini::read(file, section, key, "", 1000)));
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        fprintf(stderr, "section '%s' key '%s'\nfile now: %s\n",
                section.toUtf8().toHex().constData(), key.toUtf8().toHex().constData(),
                f.readAll().toHex().constData());
        abort();
    }
    for (const Seen& s : before) {
        // The written key, and any section that shares its name, are allowed to differ.
        if (QString::compare(s.section.trimmed(), section.trimmed(), Qt::CaseInsensitive) == 0 &&
            QString::compare(s.key.trimmed(), key.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        if (ini::read(file, s.section, s.key, "\x01", 100000) != s.value) {
            fprintf(stderr, "[%s] %s changed from '%s' to '%s'\n", qPrintable(s.section),
                    qPrintable(s.key), qPrintable(s.value),
                    qPrintable(ini::read(file, s.section, s.key, "\x01", 100000)));
            abort();
        }
    }
    return 0;
}
