// Channel editing: import of a 1,000-row exchange CSV (rows beyond the 100 channels are
// reported, not taken), export of a full 100-channel table, and undo of an import with
// the grid's cells written again. Medians of repeated runs against baselines of the same
// run: splitting the same text into lines and fields, joining the same number of fields,
// and copying the table. Limits: import and export 50 ms each, undo 20 ms.

#include "channeltable.h"
#include "codetable.h"
#include "csvexchange.h"
#include "edithistory.h"
#include "gridmodel.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace progmain;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(const std::function<void()>& f, int runs = 21) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double a = nowMs();
        f();
        t.push_back(nowMs() - a);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void line(const char* what, double ms, double base, double limit) {
    std::printf("%-34s %8.3f ms  baseline %7.3f ms  ratio %6.1f  limit %4.0f ms  %s\n", what, ms,
                base, base > 0 ? ms / base : 0, limit, ms <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    csvexchange::Model m;
    m.channelCount = 100;
    m.itemCount = 5;
    m.codes =
        codetable::loadDisplay(QStringLiteral(RADIO_DATA_DIR "/QTDQT_6347.ini"),
                               QStringLiteral("QTDQTLIST_204"), 204, radio::Language::English);
    m.limits = {10000000, 99900000, 13600000, 17400000};
    m.defaults = radio::Channel::empty();
    m.defaults[3] = m.defaults[5] = 0;
    m.valueCounts[5] = 2;
    m.bandwidthItem = 5;

    // A full table with every kind of tone and transmit form.
    std::vector<radio::Channel> full;
    for (int ch = 1; ch <= 100; ++ch) {
        radio::Channel it = radio::Channel::empty(ch);
        it[1] = 14000000 + ch * 1250;
        it[2] = ch % 4 == 0 ? radio::Channel::kEmpty : it[1] + (ch % 3) * 60000;
        it[3] = ch % 205;
        it[4] = it.hasTx() ? (ch * 7) % 205 : radio::Channel::kEmpty;
        it[5] = ch % 2;
        full.push_back(it);
    }
    const QByteArray exported = csvexchange::exportCsv(full, m).bytes;

    // 1,000 rows: the 100 of the table, then 900 more channels.
    QByteArray big = exported;
    const QList<QByteArray> rows = exported.split('\n');
    for (int ch = 101; ch <= 1000; ++ch) {
        QByteArray r = rows[1 + (ch % 100)];
        r = QByteArray::number(ch) + r.mid(r.indexOf(','));
        big += r + '\n';
    }

    csvexchange::Import im;
    const double importMs = median([&] { im = csvexchange::importCsv(big, m); });
    const double splitMs = median([&] {
        int n = 0;
        for (const QString& l : QString::fromUtf8(big).split(QLatin1Char('\n')))
            n += int(l.split(QLatin1Char(',')).size());
        if (n < 0)
            std::puts("");
    });
    std::printf("import: %d taken, %d changed, %d refused of %zu rows\n", im.taken, im.changed,
                im.refused, im.lines.size());

    const double exportMs = median([&] { (void)csvexchange::exportCsv(full, m); });
    const double joinMs = median([&] {
        QString out;
        for (int i = 0; i < 100; ++i) {
            QStringList f;
            for (int k = 0; k < 21; ++k)
                f << QString::number(k);
            out += f.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        if (out.isEmpty())
            std::puts("");
    });

    // Undo of an import: the table back and 100 grid rows written again.
    ChannelTable table;
    bool modified = false;
    ChannelGridModel grid;
    grid.reset(100, 5, QStringLiteral("^Ch|^Rx|^Tx|^Dec|^Enc|^W/N"));
    auto show = [&](const QList<int>& chs) {
        for (int ch : chs)
            for (int k = 1; k <= 5; ++k)
                grid.setText(ch, k,
                             table.at(ch, 1) == Channel::kEmpty ? QString()
                                                                : QString::number(table.at(ch, k)));
    };
    EditHistory h({&table, [&] { return modified; }, [&](bool on) { modified = on; }, show});
    QList<int> all;
    for (int ch = 1; ch <= 100; ++ch)
        all << ch;
    std::vector<double> undo;
    for (int i = 0; i < 21; ++i) {
        {
            EditScope scope(&h, table, modified, {EditWhat::Import, 0, 0, 0});
            for (const auto& c : im.channels)
                for (int k = 1; k <= 5; ++k)
                    table.set(c.number, k, c[k]);
            modified = true;
        }
        show(all); // the import shows its rows
        const double a = nowMs();
        h.stack().undo();
        undo.push_back(nowMs() - a);
        h.reset(false);
    }
    std::sort(undo.begin(), undo.end());
    const double undoMs = undo[undo.size() / 2];
    ChannelTable copy;
    const double copyMs = median([&] { copy = table; });

    line("import of 1,000 CSV rows", importMs, splitMs, 50);
    line("export of a 100-channel table", exportMs, joinMs, 50);
    line("undo of an import (100 rows)", undoMs, copyMs, 20);
    return importMs <= 50 && exportMs <= 50 && undoMs <= 20 ? 0 : 1;
}
