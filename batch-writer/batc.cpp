#include "batc.h"

#include "config.h"
#include "gridformat.h"
#include "image.h"
#include "ini.h"
#include "joblock.h"
#include "joblog.h"
#include "notice.h"
#include "ocomfiles.h"
#include "platform.h"
#include "testblocks.h"
#include "texts.h"
#include "window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

namespace batc {

using radio::say;
using radio::Text;

Setup Setup::read() {
    Setup s;
    const QString conf = platform::confPath();
    auto setting = [&](const char* key, const char* def, int room) {
        return ini::read(conf, QStringLiteral("Setting"), QString::fromLatin1(key),
                         QString::fromUtf8(def), room + 1);
    };
    s.language = config::normalizeLanguage(ini::toLong(setting("Language", "2", 9)));
    s.com = int(ini::toLong(setting("COM", "1", 9)));
    s.freParaFir = ini::toLong(setting("FreParaFir", "10000000", 9));
    s.engFont = setting("EngFont", "times.ttf", 19);
    s.chsFont = setting("ChsFont", "simsun.ttc", 19);
    s.testItem = int(ini::toLong(setting("TestItem", "9", 1)));
    // The alignment values are one set for both languages; a data folder that still holds
    // two gets the set of the language in use (as the test tool does). A file that cannot
    // be written is no reason not to write the radio: the values read are the same.
    (void)config::testslot::unifyLanguageBlocks(platform::testPath(), s.freParaFir);
    // ReadTestPara: test slots 700..899 as the main program reads them.
    const ini::Snapshot test(platform::testPath());
    auto slot = [&](int n) {
        return test.read(QStringLiteral("Model"), QString::number(s.freParaFir + n),
                         QStringLiteral("0"), 50);
    };
    for (int j = 1; j <= kValues; ++j)
        s.valueTexts << slot(config::testslot::Default + j);
    for (int r = 1; r <= s.testItem; ++r)
        s.itemNames << slot(config::testslot::ItemGridFormat + r);
    s.headings = slot(config::testslot::BatchGridFormat);
    return s;
}

std::optional<std::array<int, kValues>> checkValues(const QStringList& texts, int* bad) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    std::array<int, kValues> v{};
    for (int j = 1; j <= kValues; ++j) {
        const QString t = j <= texts.size() ? texts[j - 1].trimmed() : QString();
        const long n = ini::toLong(t);
        const int max = image::alignmentMax(j);
        if (!number.match(t).hasMatch() || n < 0 || n > max) {
            *bad = j;
            return std::nullopt;
        }
        v[size_t(j - 1)] = int(n);
    }
    return v;
}

QByteArray buildTransfer(const std::array<int, kValues>& values) {
    QByteArray b(image::kLinkSize, '\0');
    for (int i = image::kAlignment.first; i <= image::kAlignment.last(); ++i)
        b[i] = char(image::kBlank);
    for (int j = 1; j <= kValues; ++j)
        b[image::alignmentIndex(j)] = char(image::alignmentByte(j, values[size_t(j - 1)]));
    return b;
}

BatchWriterWindow::BatchWriterWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    fraMain = new QGroupBox(this);
    fraMain->setObjectName("fraMain");
    vsfgBatchTestVal = new QTableWidget(fraMain);
    vsfgBatchTestVal->setObjectName("vsfgBatchTestVal");
    cmdOK = new QPushButton(fraMain);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton(fraMain);
    cmdCancel->setObjectName("cmdCancel");
    lblComStatus = new QLabel(fraMain);
    lblComStatus->setObjectName("lblComStatus");
    lblComStatus->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &BatchWriterWindow::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &BatchWriterWindow::cmdCancel_Click);

    // Form_Load
    setup_ = Setup::read();
    fillTestValueGrid();
    applyTexts();
    // Return writes, Escape cancels (keyPressEvent); the write button has the keyboard.
    cmdOK->setDefault(true);
    cmdOK->setFocus(Qt::OtherFocusReason);
    platform::bringToFront(this, true);
}

void BatchWriterWindow::fillTestValueGrid() {
    auto px = [](int twips) { return platform::twipsToPixels(twips); };
    QTableWidget* g = vsfgBatchTestVal;
    const int rows = std::max(setup_.testItem, 0);
    g->setColumnCount(3);
    g->setRowCount(rows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    QStringList heads = gridformat::headingTexts(setup_.headings);
    while (heads.size() < 3)
        heads << QString();
    g->setHorizontalHeaderLabels(heads.mid(0, 3));
    g->horizontalHeader()->setFixedHeight(px(280));
    const int widths[] = {600, 2500, 850};
    for (int c = 0; c < 3; ++c)
        g->setColumnWidth(c, px(widths[c]));
    for (int r = 1; r <= rows; ++r) {
        g->setRowHeight(r - 1, px(280));
        const QString cells[] = {QString::number(r), setup_.itemNames.value(r - 1),
                                 setup_.valueTexts.value(r - 1, QStringLiteral("0"))};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            g->setItem(r - 1, c, item);
        }
    }
    const int gridHeight = rows * 280 + 400;
    const int top = gridHeight + 300;
    const int frameHeight = top + 600;
    const int width = 600 + 2500 + 850 + 400;
    g->setGeometry(px(100), px(200), px(width - 200), px(gridHeight));
    cmdOK->setGeometry(px(width - 2600), px(top), px(1100), px(380));
    cmdCancel->setGeometry(px(width - 1350), px(top), px(1100), px(380));
    lblComStatus->setGeometry(px(100), px(top), px(width - 2800), px(380));
    fraMain->setGeometry(px(100), px(0), px(width), px(frameHeight));
    setFixedSize(px(width + 200), px(frameHeight + 500));
}

void BatchWriterWindow::applyTexts() {
    setWindowTitle(say(Text::BatchCaption, setup_.language));
    cmdOK->setText(say(Text::BatchWrite, setup_.language));
    cmdCancel->setText(say(Text::BatchCancel, setup_.language));
    const QFont font(setup_.language == radio::Language::Chinese ? setup_.chsFont : setup_.engFont);
    cmdOK->setFont(font);
    cmdCancel->setFont(font);
    lblComStatus->setFont(font);
    // Empty but there: a double-click on it before the write shows the link's window.
    lblComStatus->clear();
}

void BatchWriterWindow::cmdOK_Click() {
    if (busy_)
        return;
    busy_ = true;
    // A missing or damaged TEST_6347.ini reads as values 0: they never reach the radio.
    QList<int> needed;
    for (int j = 1; j <= kValues; ++j)
        needed << config::testslot::Default + j;
    if (const radio::Result r =
            config::testslot::checkFile(platform::testPath(), setup_.freParaFir, needed);
        !r) {
        fail(r.text());
        return;
    }
    // Every value must have its byte before anything is written: a value out of range
    // would otherwise reach the radio as a wrapped byte.
    int bad = 0;
    const auto values = checkValues(setup_.valueTexts, &bad);
    if (!values) {
        // One pass: a value the user typed may hold "%3" itself.
        fail(say(Text::BadTestValue, setup_.language)
                 .arg(QString::number(bad), setup_.valueTexts.value(bad - 1),
                      QString::number(image::alignmentMax(bad))));
        return;
    }
    // OCOM_6347.ini, the transfer file and the port are this job's until its result is
    // read: another program's job waits, or is refused, meanwhile.
    joblock::Lock files, port;
    if (const radio::Result r = joblock::holdJob(
            joblock::Files::CommandLink, setup_.com, &files, &port,
            [this](const joblock::Holder& h) {
                notice::showStatus(lblComStatus, joblock::waitingText(h), notice::Tone::Busy);
                lblComStatus->setVisible(true);
            },
            joblock::kCommandJobWaitMs, QStringLiteral("BATC_6347"));
        !r) {
        fail(r.text());
        return;
    }
    const QString transfer = ocom::callerTransferPath(25);
    if (const radio::Result r = ocom::prepareCall(ocom::kModeBatchWrite, setup_.com, showLink_);
        !r) {
        fail(r.text());
        return;
    }
    notice::showStatus(lblComStatus, say(Text::PleaseWait, setup_.language), notice::Tone::Busy);
    lblComStatus->setVisible(true);
    const QByteArray sent = buildTransfer(*values);
    if (const radio::Result r = ocom::writeTransfer(transfer, sent); !r) {
        fail(r.text());
        return;
    }
    platform::LaunchWaitExe(ocom::programPath());
    const bool ok = ocom::readResult(2);
    logWrite(ok, sent);
    end(ok);
}

void BatchWriterWindow::logWrite(bool ok, const QByteArray& sent) {
    joblog::Entry e;
    e.program = QStringLiteral("BATC_6347");
    e.port = QStringLiteral("COM%1").arg(setup_.com);
    e.device = platform::serialPortDevice(setup_.com);
    e.kind = QStringLiteral("batch-write");
    e.result = QLatin1String(ok ? joblog::kOk : joblog::kFailed);
    // What was handed to the link (the alignment block from the nine values in the
    // transfer buffer); the link replaces the file with what it read afterwards.
    e.sha256 = joblog::sha256(sent);
    if (!ok)
        e.detail =
            QStringLiteral("The radio on COM%1 did not answer in command mode.").arg(setup_.com);
    // The log is a record: a log that cannot be written never fails the write.
    if (const radio::Result w = joblog::append(e); !w)
        notice::warn(this, w.text());
}

void BatchWriterWindow::fail(const QString& warning) {
    notice::showStatus(lblComStatus, say(Text::WriteFail, setup_.language), notice::Tone::Failure);
    lblComStatus->setVisible(true);
    notice::warn(this, warning);
    end(false);
}

void BatchWriterWindow::end(bool success) {
    notice::showStatus(lblComStatus,
                       success ? say(Text::WriteSuccess, setup_.language)
                               : say(Text::WriteFail, setup_.language),
                       success ? notice::Tone::Success : notice::Tone::Failure);
    lblComStatus->setVisible(true);
    platform::DelayNms(kResultShowMs);
    ending_ = true;
    emit finished(success ? 0 : 1);
}

void BatchWriterWindow::cmdCancel_Click() {
    if (busy_)
        return;
    ending_ = true;
    emit finished(1);
}

void BatchWriterWindow::closeEvent(QCloseEvent* e) {
    // The link may be writing the radio: the window stays until the write has ended.
    if (busy_ && !ending_) {
        e->ignore();
        return;
    }
    e->accept();
    if (!ending_) {
        ending_ = true;
        emit finished(1);
    }
}

void BatchWriterWindow::keyPressEvent(QKeyEvent* e) {
    // A plain window has no default button of its own: Return and Enter press the write
    // button (or the focused button), Escape the cancel button.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto* focused = qobject_cast<QPushButton*>(focusWidget());
            (focused ? focused : cmdOK)->animateClick();
            e->accept();
            return;
        }
        case Qt::Key_Escape:
            cmdCancel->animateClick();
            e->accept();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(e);
}

bool BatchWriterWindow::eventFilter(QObject* o, QEvent* e) {
    if (o == lblComStatus && e->type() == QEvent::MouseButtonDblClick)
        lblComStatus_DblClick();
    return QWidget::eventFilter(o, e);
}

} // namespace batc
