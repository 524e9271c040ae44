#include "testcode.h"

#include <QCryptographicHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace progmain {

namespace access {

const QList<QByteArray>& factoryDigests() {
    static const QList<QByteArray> digests = {
        "644be02d90500e7bf80d870cb60aa22b9949ab7cb3b3b7a988bbaeda9209a581",
        "d5b8be24fc774057647140ad2d9b11b625f0e58fcce93f5da6c42d9077b72d8c",
        "04d99c8f7d09fd242e3aafa7275df4c4ace73b2d212701e5fd4ae09932a92914",
        "f08b000c160c16fc7a4d8fa4d65cd40fc6760ba869d3d2c3435a5da0294d2a94",
    };
    return digests;
}

QByteArray digest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool accepted(const QString& typed, const QString& modelCode, const QList<QByteArray>& digests) {
    const QString upper = typed.toUpper();
    if (upper.isEmpty())
        return false;
    if (upper == modelCode)
        return true;
    return digests.contains(digest(upper));
}

} // namespace access

frmTestCode::frmTestCode(const Texts& t, const QString& font, QString modelCode,
                         QList<QByteArray> digests, bool& granted,
                         std::function<void(const QString&)> warn, QWidget* parent)
    : QDialog(parent), modelCode_(std::move(modelCode)), digests_(std::move(digests)),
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
    if (access::accepted(txtPassword->text(), modelCode_, digests_))
        granted_ = true;
    else if (warn_)
        warn_(wrong_);
    txtPassword->clear();
    accept();
}

} // namespace progmain
