#pragma once
// The document of the main program: the memory image the user edits, the data file it
// belongs to, whether it holds unsaved changes, and the two converters that carry it to
// and from the channel tables of the configuration. The session says where the image
// file lies and which programs convert.

#include "result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace progmain {

class Session;

class Document : public QObject {
    Q_OBJECT
  public:
    explicit Document(const Session& session, QObject* parent = nullptr)
        : QObject(parent), session_(session) {}

    // ---- the image ----
    const QByteArray& image() const { return image_; }
    void setImage(const QByteArray& image) { image_ = image; }
    // The image takes `size` bytes; bytes added are blank (0xFF), the others stay.
    void fitImage(int size);
    // Every byte blank (InitTempArray without the store).
    void blank();
    // `bytes` from offset 0 with the rest blank; true when `bytes` was shorter.
    bool fillFrom(const QByteArray& bytes);
    // The image file of the data folder that the converters read and write (slot 27).
    QString imageFilePath() const;
    radio::Result storeImage() const;

    // ---- the converters ----
    // Image file into the tables (the image-to-table program); the image is stored first.
    radio::Result convertToTables() const;
    // Tables into the image file (the table-to-image program), then the converted image
    // taken back whole.
    radio::Result convertFromTables();

    // ---- the data file ----
    const QString& currentFile() const { return currentFile_; }
    void setCurrentFile(const QString& path) { currentFile_ = path; }
    // Writes the image to `path` at once, at exactly the image's length: a failure
    // leaves the old file as it was.
    radio::Result writeTo(const QString& path) const;

    // ---- state ----
    bool modified() const { return modified_; }
    void setModified(bool on) {
        const bool changed = modified_ != on;
        modified_ = on;
        if (on)
            emit markedModified();
        if (changed)
            emit modifiedChanged(on);
    }
    // A radio was read or written since the data were last replaced (new, open, model):
    // the test-mode commands need a radio to talk to.
    bool radioContacted() const { return radioContacted_; }
    void setRadioContacted(bool on) { radioContacted_ = on; }
    // The radio holds test frequencies: set by a read that brought a used test channel
    // and by a write of a table that has one.
    bool testFreInRadio() const { return testFreInRadio_; }
    void setTestFreInRadio(bool on) { testFreInRadio_ = on; }
    // An accepted test-mode access code was typed: kept until the program ends.
    bool testAccess() const { return testAccess_; }
    void setTestAccess(bool on) { testAccess_ = on; }

  signals:
    // The flag turned on or off (the window caption shows it).
    void modifiedChanged(bool modified);
    // The data were marked modified, also when they already were (the undo history keeps
    // count of changes it does not hold).
    void markedModified();

  private:
    const Session& session_;
    QByteArray image_;
    QString currentFile_;
    bool modified_ = false;
    bool radioContacted_ = false;
    bool testFreInRadio_ = false;
    bool testAccess_ = false;
};

} // namespace progmain
