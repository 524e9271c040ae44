/*
 * Splits a grid's format text at every "|" and turns each part's leading alignment marks into that
 * heading's alignment, keeping the rest as its text; headingTexts keeps only the texts.
 */
#include "gridformat.h"

namespace gridformat {

QVector<GridHeading> parseGridFormat(const QString& format) {
    QVector<GridHeading> out;
    for (const QString& part : format.split(QLatin1Char('|'))) {
        GridHeading h;
        int i = 0;
        // Marks count only at the start; the first other character ends them, so "<^Name" is
        // centred and "Na>me" keeps its ">".
        while (i < part.size()) {
            const QChar ch = part[i];
            if (ch == QLatin1Char('<'))
                h.align = Qt::AlignLeft | Qt::AlignVCenter;
            else if (ch == QLatin1Char('^'))
                h.align = Qt::AlignCenter;
            else if (ch == QLatin1Char('>'))
                h.align = Qt::AlignRight | Qt::AlignVCenter;
            else
                break;
            ++i;
        }
        h.text = part.mid(i);
        out << h;
    }
    return out;
}

QStringList headingTexts(const QString& format) {
    QStringList out;
    for (const GridHeading& h : parseGridFormat(format))
        out << h.text;
    return out;
}

} // namespace gridformat
