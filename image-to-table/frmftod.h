#pragma once
// The converter's only window. It stays hidden: the job runs from a timer armed at load,
// and unloading the window ends the program with the job's exit status.

#include "ftod.h"

#include "unloadme.h"

#include <QTimer>
#include <QWidget>

class FrmFtod : public QWidget {
    Q_OBJECT
  public:
    explicit FrmFtod(conv::Files files);

  private:
    void tmrReadConvSave_Timer();

    ftod::Job job_;
    QTimer tmrReadConvSave_;
    UnloadMe unload_{this, 1};
};
