#pragma once
// The format text of a grid as the configuration gives it: headings separated by "|",
// each with optional leading alignment marks ("<" left, "^" centre, ">" right). The main
// program's channel and test-frequency grids, the test tool and the batch writer read
// their headings from such texts.

#include <QString>
#include <QStringList>
#include <QVector>

namespace gridformat {

struct GridHeading {
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter; // the last mark counts
};

// One heading per "|"-separated part (an empty text gives one empty heading).
QVector<GridHeading> parseGridFormat(const QString& format);
// Only the texts of the headings.
QStringList headingTexts(const QString& format);

} // namespace gridformat
