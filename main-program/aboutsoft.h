#pragma once
// The About box (frmAboutSoft): names the software and the model range it serves and
// shows the version and release texts of the selected model.

#include "language.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace progmain {

// One row of the About box's built-in table, per language (index 0 Chinese, 1 English).
struct AboutRow {
    int modelNumber; // slot 39; 0 marks the default row
    const char* caption[2];
    const char* softwareName[2];
    const char* rangeLabel[2];
    const char* rights[2]; // empty: the rights line is hidden in that language
};

// The row for `modelNumber`, or the default row.
const AboutRow& aboutRow(int modelNumber);

struct AboutInput {
    int modelNumber = 0; // slot 39
    radio::Language language = radio::Language::English;
    QString version;     // slot 42
    QString release;     // slot 43
    QString font;        // the current interface font
    QString titleSuffix; // language-table entry 95
    QString forText;     // entry 96
    QString okText;      // entry 50
};

class frmAboutSoft : public QDialog {
    Q_OBJECT
  public:
    explicit frmAboutSoft(const AboutInput& in, QWidget* parent = nullptr);

    QLabel *lblTitle, *lblUseRange, *lblVersion, *lblRelease, *lblRights, *lblDescription,
        *lblDisClaimer;
    QPushButton* cmdOK;
};

} // namespace progmain
