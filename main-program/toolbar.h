#pragma once
// The main window's toolbar (tlbMdiFrmMain): sixteen positions, buttons and separators.
// A button only triggers the menu command it stands for, so every command is wired in
// one place (the main window's menu) and a button follows its command's state.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QToolBar;

namespace progmain {

class Session;

class MainToolbar : public QObject {
    Q_OBJECT
  public:
    // `command(key)`: the menu command of a button key ("FileNew" → mnuFileNew).
    MainToolbar(QMainWindow& window, std::function<QAction*(const QString&)> command);

    // Captions in the interface language, Print and Help shown by their feature switches,
    // enabled as their commands are, the interface font.
    void applySoftFace(const Session& s);

    QToolBar* toolbar() const { return tlb_; }
    // A button by its key ("FileNew", "Read", ...), or a separator by position (1..16).
    QAction* button(const QString& key) const;
    QAction* toolSeparator(int position) const;
    // tlbMdiFrmMain_ButtonClick: the command of the button's key.
    void click(const QString& key);

  private:
    QToolBar* tlb_ = nullptr;
    QAction* tools_[17] = {}; // positions 1..16
    std::function<QAction*(const QString&)> command_;
};

} // namespace progmain
