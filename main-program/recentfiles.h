#pragma once
// The data files opened or saved last, newest first, kept in section [RecentFiles] of
// CONF_6347.ini (keys File1..File8) with the main program's other settings.

#include <QString>
#include <QStringList>

namespace progmain {

class RecentFiles {
  public:
    static constexpr int kMax = 8;
    static constexpr const char* kSection = "RecentFiles";

    // Reads the list of `conf`; empty entries are skipped.
    void load(const QString& conf);
    const QStringList& files() const { return files_; }
    // `path` to the top (once); the list is cut to kMax and written back.
    bool add(const QString& conf, const QString& path);
    bool remove(const QString& conf, const QString& path);
    bool clear(const QString& conf);

  private:
    bool store(const QString& conf) const;
    QStringList files_;
};

} // namespace progmain
