#pragma once
// Access to the factory test mode: the check of a typed access code and the access
// window frmTestCode. Accepted are the model's configured code (parameter slot 55) and the
// factory codes. The factory codes exist in the program only as SHA-256 digests of their
// upper-case text, so neither the source nor the binary discloses them; the check takes
// the digest list as a parameter so that tests bring their own codes. No window text,
// tooltip or log line ever shows a code.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace progmain {

namespace access {

// A configured code with this exact text opens the test mode without asking.
inline constexpr const char* kBypassCode = "TwEjyqkfkt";

// Lower-case hexadecimal SHA-256 digests of the four factory codes.
const QList<QByteArray>& factoryDigests();

// The digest as stored: SHA-256 of the UTF-8 text, lower-case hexadecimal.
QByteArray digest(const QString& text);

// True when `typed`, upper-cased, equals `modelCode` exactly (so a configured code with
// lower-case letters never matches) or its digest is one of `digests`. An empty input is
// never accepted.
bool accepted(const QString& typed, const QString& modelCode, const QList<QByteArray>& digests);

} // namespace access

// The access window: caption, prompt and OK from the language table. OK checks the code,
// grants access or warns "Password Error!", and closes the window either way.
class frmTestCode : public QDialog {
    Q_OBJECT
  public:
    struct Texts {
        QString caption, prompt, ok, wrong;
    };
    // `granted` is set on an accepted code; `warn` shows the wrong-code message.
    frmTestCode(const Texts& texts, const QString& font, QString modelCode,
                QList<QByteArray> digests, bool& granted, std::function<void(const QString&)> warn,
                QWidget* parent = nullptr);

    QGroupBox* fraTestCode;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;

    void cmdOK_Click();

  private:
    QString modelCode_;
    QList<QByteArray> digests_;
    bool& granted_;
    std::function<void(const QString&)> warn_;
    QString wrong_;
};

} // namespace progmain
