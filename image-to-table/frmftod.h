#pragma once
// The converter's only window. It stays hidden: the job runs from a timer armed at load,
// and unloading the window ends the program with the job's exit status.

#include "ftod.h"

#include <QTimer>
#include <QWidget>

class FrmFtod : public QWidget {
    Q_OBJECT
public:
    explicit FrmFtod(conv::Files files);
    int exitCode() const { return exitCode_; }

private:
    void tmrReadConvSave_Timer();
    void SetUnloadMe(bool blnFalse);

    ftod::Job job_;
    QTimer tmrReadConvSave_;
    QTimer tmrUnloadMe_;
    int exitCode_ = 0;
};
