/*
 * Holds the test frequency grid's cell texts and colours in TestFreEditor, which writes each edit
 * straight into the shared ChannelTable. frmTestFre lays out the grid from the setup, has the
 * editor fill its cells, and copies them into the widget. A changed cell is queued and later
 * passed to afterEdit, which updates table and cells and picks the next cursor cell. Every close
 * goes through done(), which saves once and warns about a failed save or out-of-range frequencies.
 */
#include "testfre.h"

#include "chanrules.h"
#include "fileio.h"
#include "gridformat.h"
#include "ini.h"
#include "platform.h"
#include "texts.h"
#include "window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
using chanrules::FreqText;

// Only rows 1..16 within the channel count and columns 1 and 2 exist in the 17-by-3 arrays. Any
// other position reads as empty text or the default colour.
bool validCell(int t, int c, int channels) {
    return t >= 1 && t <= channels && t <= 16 && (c == 1 || c == 2);
}
} // namespace

TestFreEditor::TestFreEditor(ChannelTable& table, const TestFreSetup& setup)
    : table_(table), s_(setup) {
    s_.channels = std::clamp(s_.channels, 0, 16);
}

QString TestFreEditor::text(int t, int c) const {
    return validCell(t, c, s_.channels) ? texts_[t][c] : QString();
}

QColor TestFreEditor::colour(int t, int c) const {
    return validCell(t, c, s_.channels) ? colours_[t][c] : s_.defColor;
}

void TestFreEditor::select(int t, int c) {
    row_ = t;
    col_ = c;
}

QColor TestFreEditor::colourOf(qint32 f) const {
    // Anything outside freLow..freHigh is coloured overColor. The edges themselves count as
    // inside.
    return f < s_.freLow || f > s_.freHigh ? s_.overColor : s_.defColor;
}

QString TestFreEditor::outOfRange() const {
    // A value is divided by 100000 and shown with five decimals, so 14625000 becomes 146.25000.
    auto mhz = [](long f) { return QString::number(f / 100000.0, 'f', 5); };
    QStringList lines;
    for (int t = 1; t <= std::min(s_.channels, 16); ++t) {
        if (table_.channel(t).isEmpty())
            continue;
        for (int c = 1; c <= 2; ++c) {
            const qint32 f = table_.at(t, c);
            if (f == Channel::kEmpty || (f >= s_.freLow && f <= s_.freHigh))
                continue;
            lines << say(Text::TestChannelMhz)
                         .arg(t)
                         .arg(c == 1 ? say(Text::Receive) : say(Text::Transmit))
                         .arg(mhz(f));
        }
    }
    if (lines.isEmpty())
        return QString();
    return say(Text::TestFreqsOutside).arg(mhz(s_.freLow), mhz(s_.freHigh)) +
           lines.join(QLatin1Char('\n')) + say(Text::CorrectBeforeWrite);
}

void TestFreEditor::setCell(int t, int c, qint32 f) {
    // An empty frequency shows as a blank cell in the default colour. Any other value shows as its
    // frequency text, coloured by range.
    texts_[t][c] = f == Channel::kEmpty ? QString() : freqText(f);
    colours_[t][c] = f == Channel::kEmpty ? s_.defColor : colourOf(f);
}

void TestFreEditor::ShowTestTable() {
    for (int t = 1; t <= s_.channels; ++t) {
        if (table_.channel(t).isEmpty()) {
            setCell(t, 1, Channel::kEmpty);
            setCell(t, 2, Channel::kEmpty);
            continue;
        }
        setCell(t, 1, table_.at(t, 1));
        setCell(t, 2, table_.at(t, 2));
    }
}

bool TestFreEditor::afterEdit(int t, int c, const QString& text) {
    if (t < 1 || t > s_.channels)
        return false;
    // Item 0 is set to 1 for every row in range, even when the column is not 1 or 2; such a column
    // then returns true without touching a frequency. Only a row outside 1..channels gives false.
    table_.set(t, 0, 1);
    if (c != 1 && c != 2)
        return true;
    qint32 f = 0;
    const FreqText kind = chanrules::frequencyFromText(text.trimmed(), f);
    // Text that is not a number clears both frequencies of the channel and moves the cursor to its
    // receive cell.
    if (kind == FreqText::NotANumber) {
        table_.set(t, 1, Channel::kEmpty);
        table_.set(t, 2, Channel::kEmpty);
        setCell(t, 1, Channel::kEmpty);
        setCell(t, 2, Channel::kEmpty);
        select(t, 1);
        return true;
    }
    const qint32 low = qint32(s_.freLow);
    // An invalid number falls back to the low edge of the range. A valid one goes through
    // acceptFrequency, with the outer limits narrowed by both the configured freMin/freMax and
    // kFreqFloor/kFreqCeiling.
    if (kind == FreqText::Invalid)
        f = low;
    else
        f = chanrules::acceptFrequency(f, low, std::max(s_.freMin, long(chanrules::kFreqFloor)),
                                       std::min(s_.freMax, long(chanrules::kFreqCeiling)),
                                       s_.freLow);
    table_.set(t, c, f);
    setCell(t, c, f);
    const int other = c == 1 ? 2 : 1;
    // An empty partner cell takes the same value, so a receive frequency typed into an unused
    // channel also becomes its transmit frequency. A partner that already holds a value is kept.
    if (table_.at(t, other) == Channel::kEmpty) {
        table_.set(t, other, f);
        setCell(t, other, f);
    }
    // The cursor moves to the other cell of the same row, so receive and transmit alternate.
    select(t, other);
    return true;
}

radio::Result WriteTestTable(const ChannelTable& table, int channels, int items,
                             const QString& file) {
    // All channels go into one batch, so the file changes only if commit succeeds. The count is
    // clamped to 0..16, like the editor's.
    ini::Batch b(file);
    const QString sec = QString::fromLatin1(kTestChannelSection);
    for (int t = 1; t <= std::clamp(channels, 0, 16); ++t)
        table.channel(t).writeItems(b, sec, t, items);
    if (b.commit())
        return {};
    return radio::Result::failure(
        QStringLiteral("The test frequencies could not be saved to %1.").arg(file),
        QStringLiteral("Check that the data folder exists and is writable, then open the "
                       "test frequencies again and close them."));
}

// ---------------------------------------------------------------- window

frmTestFre::frmTestFre(TestFreEditor& editor, std::function<radio::Result()> save,
                       std::function<void(const QString&)> warn, std::function<void()> modified,
                       QWidget* parent)
    : QDialog(parent), ed_(editor), save_(std::move(save)), warn_(std::move(warn)),
      modified_(std::move(modified)) {
    setObjectName(QStringLiteral("frmTestFre"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const TestFreSetup& s = ed_.setup();
    setWindowTitle(s.caption);
    auto* l = new QVBoxLayout(this);
    vsfgTestFre = new QTableWidget(this);
    vsfgTestFre->setObjectName(QStringLiteral("vsfgTestFre"));
    vsfgTestFre->verticalHeader()->hide();
    vsfgTestFre->setSelectionMode(QAbstractItemView::SingleSelection);
    l->addWidget(vsfgTestFre, 1);
    cmdOK = new QPushButton(s.okText, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    l->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // SetTestFreGrid
    const int cols = std::max(0, s.items) + 1;
    vsfgTestFre->setColumnCount(cols);
    vsfgTestFre->setRowCount(ed_.setup().channels);
    vsfgTestFre->setHorizontalHeaderLabels(gridformat::headingTexts(s.format));
    // Row height and widths are in twips and converted to pixels. A missing width gives 0, and the
    // height is at least 1 pixel.
    const int height = std::max(1, platform::twipsToPixels(s.rowHeight));
    vsfgTestFre->horizontalHeader()->setFixedHeight(height);
    int width = 0;
    for (int c = 0; c < cols; ++c) {
        const int w = platform::twipsToPixels(c < s.columnWidths.size() ? s.columnWidths[c] : 0);
        vsfgTestFre->setColumnWidth(c, w);
        width += w;
    }
    for (int t = 1; t <= ed_.setup().channels; ++t) {
        vsfgTestFre->setRowHeight(t - 1, height);
        auto* n = new QTableWidgetItem(QString::number(t));
        n->setTextAlignment(Qt::AlignCenter);
        n->setFlags(Qt::ItemIsEnabled);
        vsfgTestFre->setItem(t - 1, 0, n);
    }
    ed_.ShowTestTable();
    showCells();
    vsfgTestFre->setCurrentCell(0, 1);
    resize(std::max(width + 40, 240), height * (ed_.setup().channels + 1) + 80);
    connect(vsfgTestFre, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // updating_ drops the itemChanged signals that showCells causes itself, and column 0 holds
        // the fixed channel numbers.
        if (updating_ || it->column() < 1)
            return;
        // The edit is taken once the grid has closed its editor: rewriting the cells and
        // moving the cursor while the editor still commits would race the grid.
        pending_.push_back({it->row() + 1, it->column(), it->text()});
        // The queued call runs after the current event. Several edits queued before it are all
        // taken by its first run.
        QMetaObject::invokeMethod(this, &frmTestFre::takePending, Qt::QueuedConnection);
    });
}

void frmTestFre::showCells() {
    updating_ = true;
    const int cols = vsfgTestFre->columnCount();
    for (int t = 1; t <= ed_.setup().channels; ++t) {
        for (int c = 1; c < cols; ++c) {
            QTableWidgetItem* it = vsfgTestFre->item(t - 1, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(Qt::AlignCenter);
                vsfgTestFre->setItem(t - 1, c, it);
            }
            // Item columns beyond 2 get a blank item but keep their text, because the editor has
            // cells only for columns 1 and 2.
            if (c > 2)
                continue; // carried, not edited here
            it->setText(ed_.text(t, c));
            it->setForeground(ed_.colour(t, c));
        }
    }
    updating_ = false;
}

void frmTestFre::commit(int t, int c, const QString& text) {
    if (!ed_.afterEdit(t, c, text))
        return;
    if (modified_)
        modified_();
    showCells();
    // Editor rows count from 1 and grid rows from 0. Columns share their numbering because column
    // 0 is the number column.
    vsfgTestFre->setCurrentCell(ed_.row() - 1, ed_.col());
}

void frmTestFre::takePending() {
    // The queue is swapped out before committing, so nothing added during a commit changes the
    // vector being iterated.
    const std::vector<Pending> edits = std::exchange(pending_, {});
    for (const Pending& e : edits)
        commit(e.t, e.c, e.text);
}

void frmTestFre::done(int r) {
    takePending(); // an edit the grid delivered just before the close is saved with it
    // saved_ makes a repeated done() save and warn only once. The range warning comes after the
    // save, so out-of-range values are written anyway.
    if (!saved_) {
        saved_ = true;
        const radio::Result res = save_ ? save_() : radio::Result();
        if (!res.ok() && warn_)
            warn_(res.text());
        // Frequencies outside the selected range are named before they go to the radio.
        if (const QString out = ed_.outOfRange(); !out.isEmpty() && warn_)
            warn_(out);
    }
    QDialog::done(r);
}

} // namespace progmain
