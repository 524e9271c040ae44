/*
 * Builds the main window's fixed toolbar from a sixteen-position table, where an empty key marks a
 * separator, and sends each button to the menu action it stands for. The constructor creates
 * separators and actions, drawing an icon wherever the table gives SP_CustomBase. A click looks up
 * the command name through the command callback and triggers the action only if it exists and is
 * enabled. applySoftFace sets captions from the session's language table, shows or hides the print
 * and help groups, mirrors two menu actions' enabled state and applies the font.
 */
#include "toolbar.h"

#include "config.h"
#include "langtable.h"
#include "session.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QToolBar>

namespace progmain {

namespace slot = config::slot;

namespace {
constexpr int kPositions = 16;

// The sixteen toolbar positions; key empty = separator. `command`: the menu entry.
struct Tool {
    const char* key;
    const char* command;
    // This is the language-table entry for the caption; it is 0 for separators.
    int entry;
    // SP_CustomBase means drawnIcon draws the icon instead of the style supplying it.
    QStyle::StandardPixmap icon;
};
// Indexed by position, with slot 0 unused, so positions 1..16 map straight onto tools_.
constexpr Tool kTools[kPositions + 1] = {
    {"", "", 0, QStyle::SP_CustomBase}, // position 0 unused
    {"", "", 0, QStyle::SP_CustomBase},
    {"FileNew", "mnuFileNew", lang::ToolNew, QStyle::SP_FileIcon},
    {"", "", 0, QStyle::SP_CustomBase},
    {"FileOpen", "mnuFileOpen", lang::ToolOpen, QStyle::SP_DialogOpenButton},
    {"FileSave", "mnuFileSave", lang::ToolSave, QStyle::SP_DialogSaveButton},
    {"", "", 0, QStyle::SP_CustomBase},
    {"Read", "mnuReadFre", lang::ToolRead, QStyle::SP_ArrowDown},
    {"Write", "mnuWriteFre", lang::ToolWrite, QStyle::SP_ArrowUp},
    {"", "", 0, QStyle::SP_CustomBase},
    {"Com", "mnuCommunicate", lang::ToolPort, QStyle::SP_CustomBase}, // drawnIcon()
    {"", "", 0, QStyle::SP_CustomBase},
    {"Print", "mnuPrintFile", lang::ToolPrint, QStyle::SP_CustomBase}, // drawnIcon()
    {"", "", 0, QStyle::SP_CustomBase},
    {"Help", "mnuHelpTopic", lang::ToolHelp, QStyle::SP_DialogHelpButton},
    {"", "", 0, QStyle::SP_CustomBase},
    {"Exit", "mnuExit", lang::ToolExit, QStyle::SP_DialogCloseButton},
};
// The style has neither a printer nor a serial plug among its standard icons (its network
// drive icon exists only small, which made the Port button shorter than its neighbours):
// both drawn in the same flat manner at the toolbar's size.
QIcon drawnIcon(const QString& key) {
    // The icon is drawn on a transparent 48-pixel canvas, twice the 24-pixel icon size set in the
    // constructor.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(60, 60, 60);
    p.setPen(QPen(ink, 2.5));
    // Any other key draws the plug; in kTools only Print and Com carry SP_CustomBase.
    if (key == QLatin1String("Print")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(13, 4, 22, 14)); // the sheet going in
        p.setBrush(QColor(190, 190, 190));
        p.drawRoundedRect(QRectF(4, 16, 40, 18), 3, 3); // the body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 28, 24, 16)); // the printed sheet
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(16, 34), QPointF(32, 34));
        p.drawLine(QPointF(16, 39), QPointF(28, 39));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 40));
        p.drawEllipse(QPointF(38, 22), 2, 2); // the power light
    } else {
        // A nine-pin serial plug seen from the front, its cable going down.
        p.setBrush(QColor(70, 110, 180));
        QPolygonF shell;
        shell << QPointF(4, 10) << QPointF(44, 10) << QPointF(38, 30) << QPointF(10, 30);
        p.drawPolygon(shell);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Five pins on the upper row and four on the lower, each spaced 6 pixels apart, with the
        // lower row offset by 3: centres at 12..36 and 15..33.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(12 + 6 * i, 17), 1.8, 1.8);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(15 + 6 * i, 24), 1.8, 1.8);
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 31), QPointF(24, 44));
    }
    return QIcon(pm);
}

// These are positions in kTools: 10 is Port, 12 is Print, 14 is Help, and 11 and 13 are the
// separators before Print and Help. They must change whenever the table does.
constexpr int kPortPos = 10, kPrintSep = 11, kPrintPos = 12, kHelpSep = 13, kHelpPos = 14;
} // namespace

MainToolbar::MainToolbar(QMainWindow& w, std::function<QAction*(const QString&)> command)
    : QObject(&w), command_(std::move(command)) {
    tlb_ = new QToolBar(&w);
    tlb_->setObjectName(QStringLiteral("tlbMdiFrmMain"));
    tlb_->setMovable(false);
    tlb_->setFloatable(false);
    tlb_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb_->setIconSize(QSize(24, 24));
    w.addToolBar(Qt::TopToolBarArea, tlb_);
    for (int pos = 1; pos <= kPositions; ++pos) {
        const Tool& t = kTools[pos];
        // An empty key becomes a separator whose object name carries its position, for example
        // tlbSep6.
        if (!*t.key) {
            tools_[pos] = tlb_->addSeparator();
            tools_[pos]->setObjectName(QStringLiteral("tlbSep%1").arg(pos));
            continue;
        }
        const QString key = QLatin1String(t.key);
        const QIcon icon =
            t.icon == QStyle::SP_CustomBase ? drawnIcon(key) : w.style()->standardIcon(t.icon);
        QAction* a = tlb_->addAction(icon, QString());
        a->setObjectName(key);
        // The key is stored as the action's data, which is what button() searches on.
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { click(key); });
        tools_[pos] = a;
    }
}

QAction* MainToolbar::button(const QString& key) const {
    // Separators carry no data, so a non-empty key can only match a button.
    for (int pos = 1; pos <= kPositions; ++pos)
        if (tools_[pos] && tools_[pos]->data().toString() == key)
            return tools_[pos];
    return nullptr;
}

QAction* MainToolbar::toolSeparator(int position) const {
    // Gives the action only where the table marks a separator; buttons and positions outside 1..16
    // give nullptr.
    return position >= 1 && position <= kPositions && !*kTools[position].key ? tools_[position]
                                                                             : nullptr;
}

void MainToolbar::click(const QString& key) {
    for (int pos = 1; pos <= kPositions; ++pos) {
        // The second test keeps an empty key from ever matching a separator entry.
        if (key != QLatin1String(kTools[pos].key) || !*kTools[pos].key)
            continue;
        QAction* a = command_(QLatin1String(kTools[pos].command));
        // An unknown or disabled menu command makes the click do nothing, so a button never runs a
        // command the menu has switched off.
        if (a && a->isEnabled())
            a->trigger();
        return;
    }
}

void MainToolbar::applySoftFace(const Session& s) {
    // Each button takes its caption from its entry in the session's language table; separators are
    // skipped.
    for (int pos = 1; pos <= kPositions; ++pos)
        if (*kTools[pos].key)
            tools_[pos]->setText(s.text(kTools[pos].entry));
    const bool print = s.feature(slot::ShowPrintFile, "ShowPrintFile");
    const bool help = s.feature(slot::ShowHelpTopic, "ShowHelpTopic");
    // Each group is hidden together with its leading separator, so no separator is left standing
    // alone.
    tools_[kPrintSep]->setVisible(print);
    tools_[kPrintPos]->setVisible(print);
    tools_[kHelpSep]->setVisible(help);
    tools_[kHelpPos]->setVisible(help);
    // Buttons follow the menu command they stand for.
    for (int pos : {kPortPos, kPrintPos})
        if (QAction* a = command_(QLatin1String(kTools[pos].command)))
            tools_[pos]->setEnabled(a->isEnabled());
    tlb_->setFont(QFont(s.font()));
}

} // namespace progmain
