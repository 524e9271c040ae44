/*
 * Builds the modal About dialog. It picks a row of built-in texts by model number and a column by
 * language, then fills the labels from that row and from the caller's AboutInput. Finally it sets
 * the fonts and lays out an icon, a column of labels and a right-aligned OK button.
 */
#include "aboutsoft.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace progmain {

namespace {
// Our own neutral rows; the last one is the default for numbers not listed.
constexpr AboutRow kRows[] = {
    {6347,
     {"关于 6347 编程软件", "About the 6347 Programming Software"},
     {"6347", "6347"},
     {"6347 系列手持对讲机", "6347 series hand-held radios"},
     {"", "Free software of the 6347 project."}},
    {0, {"关于", "About"}, {"通用", "Generic"}, {"本系列对讲机", "this radio family"}, {"", ""}},
};

const char* kDescription[2] = {
    "读取、编辑并写入对讲机的信道、测试信道和可选功能。",
    "Reads, edits and writes the channels, test channels and optional features of a radio.",
};
} // namespace

// This is a linear search, and a zero model number never matches. For example, 6347 returns the
// first row, while 0 or any unlisted number such as 1234 falls through to the last row, so the
// default row must stay last.
const AboutRow& aboutRow(int modelNumber) {
    for (const AboutRow& r : kRows)
        if (r.modelNumber == modelNumber && r.modelNumber != 0)
            return r;
    return kRows[std::size(kRows) - 1];
}

frmAboutSoft::frmAboutSoft(const AboutInput& in, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAboutSoft"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Chinese selects column 0, and every other language selects the English column 1.
    const int l = in.language == radio::Language::Chinese ? 0 : 1;
    const AboutRow& row = aboutRow(in.modelNumber);
    auto label = [this](const char* name) {
        auto* lb = new QLabel(this);
        lb->setObjectName(QLatin1String(name));
        lb->setWordWrap(true);
        return lb;
    };
    lblTitle = label("lblTitle");
    lblUseRange = label("lblUseRange");
    lblVersion = label("lblVersion");
    lblRelease = label("lblRelease");
    lblRights = label("lblRights");
    lblDescription = label("lblDescription");
    lblDisClaimer = label("lblDisClaimer");
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    const QString rights = QString::fromUtf8(row.rights[l]);
    lblRights->setText(rights);
    // The default row has empty rights in both languages, so its rights line is always hidden.
    lblRights->setVisible(!rights.isEmpty());
    setWindowTitle(QString::fromUtf8(row.caption[l]));
    lblTitle->setText(QString::fromUtf8(row.softwareName[l]) + QLatin1Char(' ') + in.titleSuffix);
    lblUseRange->setText(in.forText + QLatin1Char(' ') + QString::fromUtf8(row.rangeLabel[l]));
    lblVersion->setText(in.version);
    lblRelease->setText(in.release);
    // The disclaimer label stays in the layout, but it is empty.
    lblDisClaimer->clear();
    lblDescription->setText(QString::fromUtf8(kDescription[l]));
    cmdOK->setText(in.okText);

    // An empty font name keeps the dialog's inherited family.
    QFont f = font();
    if (!in.font.isEmpty())
        f.setFamily(in.font);
    setFont(f);
    // The font is set on each child that exists at this point, cmdOK included.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
    // This comes after the loop, which would otherwise reset the title back to the plain font.
    QFont big = f;
    big.setPointSizeF(f.pointSizeF() * 1.3);
    big.setBold(true);
    lblTitle->setFont(big);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QVBoxLayout;
    for (QLabel* lb :
         {lblTitle, lblUseRange, lblVersion, lblRelease, lblDescription, lblRights, lblDisClaimer})
        text->addWidget(lb);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    // The layout and every widget are parented to the dialog, so they are deleted along with it.
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);
    setMinimumWidth(420);
}

} // namespace progmain
