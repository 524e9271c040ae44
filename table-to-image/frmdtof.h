#pragma once
// The converter's only window. It stays hidden: the job runs from a timer armed at load,
// and unloading the window ends the program with the job's exit status.

#include "dtof.h"

#include <QTimer>
#include <QWidget>

class FrmDtof : public QWidget {
    Q_OBJECT
public:
    explicit FrmDtof(conv::Files files);
    int exitCode() const { return exitCode_; }

private:
    void tmrLaunchDatSol_Timer();
    void SetUnloadMe(bool blnFalse);

    dtof::Job job_;
    QTimer tmrLaunchDatSol_;
    QTimer tmrUnloadMe_;
    int exitCode_ = 0;
};
