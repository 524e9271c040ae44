#pragma once
// Access to the factory test mode: the check of a typed access code and the access
// window frmTestCode. Accepted are the model's configured code (parameter slot 55) and the
// site's own codes, which `radio6347 factory-code` keeps as salted, slow hashes in the
// data folder (common/access). The program itself holds no code. No window text, tooltip
// or log line ever shows a code.

#include "accesscodes.h"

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

using Codes = QList<accesscodes::Record>;

// The site's codes of the data folder. A file that cannot be trusted or read gives no
// codes; `problem` (when given) then says why.
Codes siteCodes(QString* problem = nullptr);

// True when `typed`, upper-cased, equals `modelCode` exactly (so a configured code with
// lower-case letters never matches) or matches one of `codes`. An empty input is never
// accepted.
bool accepted(const QString& typed, const QString& modelCode, const Codes& codes);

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
    frmTestCode(const Texts& texts, const QString& font, QString modelCode, access::Codes codes,
                bool& granted, std::function<void(const QString&)> warn, QWidget* parent = nullptr);

    QGroupBox* fraTestCode;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;

    void cmdOK_Click();

  private:
    QString modelCode_;
    access::Codes codes_;
    bool& granted_;
    std::function<void(const QString&)> warn_;
    QString wrong_;
};

} // namespace progmain
