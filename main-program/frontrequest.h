#pragma once
// A second start brings the running copy to the front: the running copy listens on a
// local socket named after the data folder, and a second copy knocks on it before it ends.

#include <QObject>

class QLocalServer;
class QWidget;

namespace progmain {

class FrontListener : public QObject {
    Q_OBJECT
  public:
    // Listens for knocks and then shows, raises and activates `window` (also when it is
    // minimised). Only the copy that holds the instance lock listens.
    explicit FrontListener(QWidget* window);

    // The second copy's knock; false when no copy listens.
    static bool knock(int waitMs = 1000);
    // The socket's name for the data folder in use.
    static QString serverName();

  private:
    QWidget* window_;
    QLocalServer* server_;
};

} // namespace progmain
