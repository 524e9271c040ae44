#pragma once
// The words of a PDF with their boxes in millimetres, as poppler's `pdftotext -bbox` sees
// them, and the fonts it embeds (`pdffonts`): what a reader of the file gets.

#include "process.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pdftext {

struct Word {
    QString text;
    double left, top, right, bottom; // mm from the page's top-left corner
};

struct Page {
    double width = 0, height = 0; // mm
    QVector<Word> words;
    // The first word equal to `text` (nullptr when absent).
    const Word* find(const QString& text) const {
        for (const Word& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
    // The word that follows `w` on its line (nullptr at the line's end).
    const Word* next(const Word& w) const {
        const Word* best = nullptr;
        for (const Word& o : words)
            if (qAbs(o.top - w.top) < 1.5 && o.left >= w.right - 0.1 && &o != &w &&
                (!best || o.left < best->left))
                best = &o;
        return best;
    }
    // The words of the page joined by blanks, in reading order.
    QString text() const {
        QStringList t;
        for (const Word& w : words)
            t << w.text;
        return t.join(QLatin1Char(' '));
    }
};

inline QString run(const QString& program, const QStringList& args) {
    const testsupport::Run r = testsupport::run(program, args, 20000);
    return r.endedByItself ? r.out : QString();
}

inline QVector<Page> pages(const QString& pdf) {
    constexpr double mm = 25.4 / 72;
    const QString xml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    static const QRegularExpression pageRe(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QStringLiteral(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">(.*?)</word>)re"));
    QVector<Page> out;
    for (const QString& part : xml.split(QStringLiteral("</page>"))) {
        const auto pm = pageRe.match(part);
        if (!pm.hasMatch())
            continue;
        Page p{pm.captured(1).toDouble() * mm, pm.captured(2).toDouble() * mm, {}};
        for (auto it = wordRe.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            // Glyphs shared with the Kangxi radicals come back as radicals: compare by NFKC.
            QString t = m.captured(5).normalized(QString::NormalizationForm_KC);
            t.replace(QLatin1String("&amp;"), QLatin1String("&"))
                .replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""));
            p.words.push_back({t, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                               m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
        }
        out.push_back(p);
    }
    return out;
}

// Names of the fonts embedded in the file (pdffonts' "emb" column is "yes").
inline QStringList embeddedFonts(const QString& pdf) {
    QStringList names;
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() >= 5 && cols[cols.size() - 5] == QLatin1String("yes"))
            names << cols[0];
    }
    return names;
}

} // namespace pdftext
