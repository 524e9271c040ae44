/*
 * Checks a typed access code against the model's configured code and the site's code records, and
 * builds the modal window that asks for it. The window keeps the model code and the records it is
 * given. Its OK handler runs accepted(), then either sets the caller's bool or calls the warn
 * callback, and closes in both cases.
 */
#include "testcode.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace progmain {

namespace access {

Codes siteCodes(QString* problem) {
    Codes codes;
    const radio::Result r = accesscodes::load(accesscodes::filePath(), &codes);
    if (!r) {
        // A failed load clears any records read so far, so an unreadable file grants nothing. The
        // problem text is written only when the caller passed a place for it.
        codes.clear();
        if (problem)
            *problem = r.text();
    }
    return codes;
}

bool accepted(const QString& typed, const QString& modelCode, const Codes& codes) {
    // Only the typed text is upper-cased. A user may type in any case, but a modelCode holding
    // lower-case letters can never be matched.
    const QString upper = typed.toUpper();
    if (upper.isEmpty())
        return false;
    if (upper == modelCode)
        return true;
    return accesscodes::matchesAny(upper, codes);
}

} // namespace access

frmTestCode::frmTestCode(const Texts& t, const QString& font, QString modelCode,
                         access::Codes codes, bool& granted,
                         std::function<void(const QString&)> warn, QWidget* parent)
    : QDialog(parent), modelCode_(std::move(modelCode)), codes_(std::move(codes)),
      granted_(granted), warn_(std::move(warn)), wrong_(t.wrong) {
    setObjectName(QStringLiteral("frmTestCode"));
    setWindowTitle(t.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    fraTestCode = new QGroupBox(this);
    outer->addWidget(fraTestCode);
    auto* l = new QVBoxLayout(fraTestCode);
    lblPassword = new QLabel(t.prompt, fraTestCode);
    txtPassword = new QLineEdit(fraTestCode);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(txtPassword);
    cmdOK = new QPushButton(t.ok, fraTestCode);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    l->addWidget(lblPassword);
    l->addWidget(txtPassword);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    l->addLayout(row);
    // The tooltips stay empty: they would disclose the code.
    if (!font.isEmpty()) {
        const QFont f(font);
        for (QWidget* w : std::initializer_list<QWidget*>{lblPassword, txtPassword, cmdOK})
            w->setFont(f);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmTestCode::cmdOK_Click);
    txtPassword->setFocus();
}

void frmTestCode::cmdOK_Click() {
    if (access::accepted(txtPassword->text(), modelCode_, codes_))
        granted_ = true;
    else if (warn_)
        warn_(wrong_);
    // The field is cleared and the window closed whatever the outcome. A wrong code leaves
    // granted_ as it was, because it is only ever set to true.
    txtPassword->clear();
    accept();
}

} // namespace progmain
