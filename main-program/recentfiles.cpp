/*
 * Keeps the recent-file list in memory and mirrors it into the ini file. load reads keys
 * File1..File8, while add, remove and clear change the list and then write all eight keys back in
 * one batch through store.
 */
#include "recentfiles.h"

#include "ini.h"

#include <QFileInfo>

namespace progmain {

namespace {
QString key(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}
QString canonical(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

void RecentFiles::load(const QString& conf) {
    files_.clear();
    const ini::Snapshot snap(conf);
    for (int i = 0; i < kMax; ++i) {
        const QString f = snap.read(QLatin1String(kSection), key(i), QString(), 1024);
        // Loaded entries keep their stored form; only exact duplicates are dropped.
        if (!f.isEmpty() && !files_.contains(f))
            files_ << f;
    }
}

bool RecentFiles::add(const QString& conf, const QString& path) {
    const QString p = canonical(path);
    // Removing first means a reopened file appears only once, moved to the top.
    files_.removeAll(p);
    files_.prepend(p);
    while (files_.size() > kMax)
        files_.removeLast();
    return store(conf);
}

bool RecentFiles::remove(const QString& conf, const QString& path) {
    files_.removeAll(canonical(path));
    // Both forms are removed, because entries read by load were never made absolute.
    files_.removeAll(path);
    return store(conf);
}

bool RecentFiles::clear(const QString& conf) {
    files_.clear();
    return store(conf);
}

bool RecentFiles::store(const QString& conf) const {
    ini::Batch b(conf);
    for (int i = 0; i < kMax; ++i) {
        if (i < files_.size())
            b.write(QLatin1String(kSection), key(i), files_[i]);
        else
            b.removeKey(QLatin1String(kSection), key(i));
    }
    return b.commit();
}

} // namespace progmain
