#pragma once
// Automatic backups of radio images: every image a read brings from a radio and the
// radio's image before every write, kept as data files in Backup/ under the main program
// folder, named by date, time, kind and the radio's range code
// ("2026-12-12_174501_read_F1.dat"). Only the newest files are kept; files of other names
// in the folder are never touched.

#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace progmain {

class Backups {
  public:
    inline static const char* kFolder = "Backup";
    static constexpr int kDefaultKeep = 200;

    explicit Backups(const QString& mainFolder);

    QString folder() const { return folder_; }
    // Stores `image` as a new backup of `kind` ("read", "write") and then removes the
    // oldest backups beyond `keep` (never the one just stored nor the newest file). The path of the
    // new file goes to `path`.
    radio::Result store(const QByteArray& image, const QString& kind, int keep,
                        QString* path = nullptr,
                        const QDateTime& when = QDateTime::currentDateTime()) const;
    // The backups in the folder, oldest first (by the time in their names).
    QStringList list() const;
    // The range code of an image as the model list writes it ("F1"); "FF" for a blank one.
    static QString rangeText(const QByteArray& image);

  private:
    void prune(int keep, const QString& justStored) const;
    radio::Result notAFolder() const;

    QString folder_;
};

} // namespace progmain
