#pragma once
// Whether a file is a genuine data file of the selected model, before it reaches a radio
// or the editor: the model code bytes of the model, a range code the model knows, and
// frequencies that decode. A file of the right size is not enough: a random or text file
// written into a radio would overwrite its channels and its identity.
//
// Every writer (the command-line tool, the main program's write, a restored backup) and
// every reader that shows a file as a radio image (the main program's Open, the tool's
// dump) uses this one check, so they all refuse the same files with the same words.

#include "image.h"
#include "language.h"
#include "platform.h"
#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace config {
class ModelList;
}

namespace datafile {

// What marks a data file of one model: for each of its ranges the range code and the two
// model code bytes that the table-to-image converter writes with it (model parameter
// bytes 1 and 2, slots 5 and 6 of the range's block).
struct ModelMarks {
    struct Range {
        int code = 0;        // model parameter byte 3, the range code
        image::Byte id1 = 0; // model parameter byte 1
        image::Byte id2 = 0; // model parameter byte 2
        QString name;        // as the model list names it
        QString band;        // the model list's description of it ("136-174 MHz, ...")
    };
    QString model; // the model's name in the model list
    std::vector<Range> ranges;

    // The model `type` (0..19) of the model list in `language`.
    static ModelMarks read(radio::Language language, int type,
                           const QString& conf = platform::confPath());
    // The same from a model list already read (the main program's); the model code bytes
    // still come from the range blocks of `conf`.
    static ModelMarks fromList(const config::ModelList& list, int type,
                               const QString& conf = platform::confPath());
    // The model selected in [Setting] (ModelType, Language) of `conf`.
    static ModelMarks read(const QString& conf = platform::confPath());

    const Range* range(int code) const;
    QStringList codes() const; // the range codes in upper-case hexadecimal ("F1")
};

// The fewest bytes a file must hold to be checked: up to the model parameter bytes.
inline constexpr int kMinimumSize = image::kModelParams.end();

// Checks `bytes`, the content of `file` from its first byte (`file` names it in the
// message). Success for a genuine data file of the model; otherwise what is wrong (too
// short, not the model's code, a range the model does not have, the first frequencies
// that do not decode) and what to do, in the message language (radio::say).
radio::Result check(const QByteArray& bytes, const ModelMarks& marks, const QString& file);

} // namespace datafile
