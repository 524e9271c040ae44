#pragma once
// What a read or write job needs from the main program and its main window. The main
// window's JobHost implements it; tests implement it with a stand-in.

#include "datafile.h"
#include "handshake.h"
#include "langtable.h"
#include "result.h"
#include "writepreview.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

namespace progmain {

class JobWindow;

// What a job reads from the settings and the selected model. The host fills it when the
// job window opens and again at the start of every job (a read may select another range).
struct JobSettings {
    radio::Language language = radio::Language::English;
    // Entry `n` of the language table; empty: the program's own table in `language`.
    std::function<QString(int)> texts;
    QString font;                 // current interface font
    bool percentProgress = false; // [Setting] FactComProgress is "yes"
    // Type, port, ReadSeq, WriteSeq and DatNum of the current model (Com and ShowForm are
    // the window's).
    handshake::JobParams params;
    QString linkProgram; // data folder + slot 25
    QString imageFile;   // the image file (slot 27)
    // What marks a data file of the current model: nothing else is written into a radio.
    datafile::ModelMarks marks;
    // [Setting] VerifyWrite: a write reads its blocks back (on unless "no").
    bool verifyAfterWrite = true;
    // [Setting] ReadBeforeWrite (on unless "no"): a write reads the radio first, in the
    // same job, for its backup; without it a write keeps no backup.
    bool readBeforeWrite = false;
    // The ranges of the model list by their range code in upper-case hexadecimal, each
    // named as the list names it, with the code.
    QHash<QString, QString> rangeNames;

    QString text(int entry) const { return texts ? texts(entry) : langText(language, entry); }
    // The range of range code `code` by its name; the code alone when the list lacks it.
    QString rangeName(int code) const {
        const QString hex = QString::number(code, 16).toUpper();
        return rangeNames.value(hex, hex);
    }
};

// What the job window needs from the main program and its main window: the actions and
// questions a job waits for. What the job only reports (status texts, what the radio
// holds, a read or write that succeeded) the window tells by its signals.
class CommunHost {
  public:
    virtual ~CommunHost() = default;

    virtual JobSettings settings() const = 0;
    // The show-link-window flag lives as long as the program.
    virtual bool& showLinkWindow() = 0;

    // OpenCom: true when the port could be opened. When a set port cannot be opened it
    // closes `window` (closeForPortDialog) and opens the port dialog itself.
    virtual bool OpenCom(JobWindow& window) = 0;
    // Closes the port in the main program so the link can take it.
    virtual void releasePort() = 0;

    // The image buffer (DatNum + 1 bytes) and its file.
    virtual QByteArray image() const = 0;
    virtual void setImage(const QByteArray& image) = 0;
    virtual radio::Result storeImage() = 0;
    // Tables into the image file; fails when the settings or the tables could not be
    // saved or the converter could not run or failed.
    virtual radio::Result convertTablesToImage() = 0;
    // Image buffer into the tables and the grid; fails when the conversion failed (the
    // grid then still shows the previous tables).
    virtual radio::Result showImageInGrid() = 0;

    // Warning box titled "提示"/"Notice".
    virtual void warn(const QString& text) = 0;
    // Yes/No question titled "提示"/"Notice"; true for Yes.
    virtual bool ask(const QString& text) { return (void)text, false; }
    // Asks whether channels outside the radio's range may be written (true when there are
    // none or the user says yes; a no is told in the status bar).
    virtual bool outsideRangeConfirmed() { return true; }

    // ---- safe transfers ----
    // Keeps `image` as a backup of `kind` ("read", "write"); its path goes to `path`.
    virtual radio::Result keepBackup(const QByteArray& image, const QString& kind, QString* path) {
        return (void)image, (void)kind, (void)path, radio::Result();
    }

    // ---- what the radio holds ----
    // Before the first write frame: what the write changes in the radio, when its content
    // is known (`before` read in this job, or known from this session), and the user's
    // answer; Write when the preview is off or nothing is known.
    virtual WriteChoice previewWrite(const QByteArray& before, bool series) {
        return (void)before, (void)series, WriteChoice::Write;
    }
};

} // namespace progmain
