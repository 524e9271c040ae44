#pragma once
// The converter's only window. It stays hidden: the job runs from a timer armed at load,
// and unloading the window ends the program with the job's exit status.

#include "dtof.h"

#include "unloadme.h"

#include <QTimer>
#include <QWidget>

class FrmDtof : public QWidget {
    Q_OBJECT
  public:
    explicit FrmDtof(conv::Files files);

  private:
    void tmrLaunchDatSol_Timer();

    dtof::Job job_;
    QTimer tmrLaunchDatSol_;
    UnloadMe unload_{this, 1};
};
