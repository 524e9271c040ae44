#include "linkjob.h"

#include "image.h"

#include "handshake.h"
#include "link.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {

class ProgressBar {
  public:
    explicit ProgressBar(bool on) : on_(on) {}
    ~ProgressBar() { end(); }
    void show(int percent) {
        if (!on_ || percent == shown_)
            return;
        shown_ = std::clamp(percent, 0, 100);
        constexpr int kWidth = 40;
        const int filled = shown_ * kWidth / 100;
        std::fprintf(stderr, "\r[%s%s] %3d %%", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(kWidth - filled), ' ').c_str(), shown_);
        std::fflush(stderr);
    }
    void end() {
        if (on_ && shown_ >= 0)
            std::fputs("\n", stderr);
        on_ = false;
    }

  private:
    bool on_;
    int shown_ = -1;
};

QString where(const Port& p) {
    return QStringLiteral("COM%1 (%2)").arg(p.com).arg(p.device);
}

} // namespace

radio::Result runLinkJob(const Invocation& inv, const LinkJob& job, QByteArray* image) {
    // ComConfig.ini and ComData.dat are this job's alone from the first order to the last
    // result: another job's orders, Cancel or image never reach this one.
    joblock::Lock files;
    if (radio::Result r = holdJobFiles(inv, joblock::Files::Link, &files); !r)
        return r;
    // A series of the main program that ended abnormally may have left AutoRw on; this job
    // is no series.
    if (radio::Result r = handshake::writeAutoRw(false); !r)
        return r;
    if (!job.read) {
        // ComData.dat is written whole: the image followed by zeros up to the link's size,
        // so nothing of an earlier radio travels with this write.
        QByteArray com = job.image.left(handshake::kLinkImageSize);
        com.append(handshake::kLinkImageSize - com.size(), '\0');
        if (!handshake::writeComData(com))
            return radio::Result::failure(
                QStringLiteral("Cannot write %1.").arg(handshake::dataPath()),
                QStringLiteral("Check the free space and the permissions of the data folder."));
    }

    // The link traces and keeps its window alive only when its window is shown; that
    // window stays off screen here, and it is used only when someone watches (a terminal
    // for the bar, --verbose for the trace). Otherwise the job runs as a hidden one.
    const bool bar = !inv.quiet && ::isatty(STDERR_FILENO);
    const bool watched = bar || inv.verbose;
    handshake::JobParams p;
    p.type = job.model.type;
    p.com = job.read ? handshake::kRead : handshake::kWrite;
    p.port = job.port.com;
    p.readSeq = job.model.readSeq;
    p.writeSeq = job.model.writeSeq;
    p.datNum = job.model.datNum;
    p.showForm = watched;
    p.verify = !job.read && job.verify;
    p.rangeChange = !job.read && job.rangeChange;
    if (radio::Result sent = handshake::SendParaExe(p); !sent)
        return sent; // the link must not run on an earlier job's orders

    ProgressBar progress(bar);
    radiolink::frmMain window;
    // A shown link window waits for "Auto Close" before it ends; ticked, it ends by itself.
    window.chkAutoClose->setChecked(true);
    radiolink::Link link(&window);
    int received = 0;
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    QObject::connect(window.listRtData->model(), &QAbstractItemModel::rowsInserted, &link,
                     [&](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row) {
                             const QString line = window.listRtData->item(row)->text();
                             if (line.isEmpty())
                                 continue; // the window's font warm-up, not a frame
                             if (line.startsWith(QLatin1String("Rx")))
                                 ++received;
                             trace(inv, line);
                         }
                         if (bar && sinceDrawn.elapsed() >= 100) {
                             progress.show(handshake::readPercent());
                             sinceDrawn.restart();
                         }
                     });
    QEventLoop loop;
    QObject::connect(&link, &radiolink::Link::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    progress.show(0);
    link.start();
    loop.exec();
    window.hide();

    const bool ok = link.exitCode() == 0 && handshake::readStatus() == handshake::kSuccess;
    const int percent = handshake::readPercent();
    if (ok)
        progress.show(100);
    progress.end();

    radio::Result r;
    // What the link found out, read before the keys are cleaned.
    const int radioRange = job.read ? -1 : handshake::readRadioRange();
    const QList<int> diff = job.read ? QList<int>() : handshake::readVerifyDiff();
    const int dataRange =
        image::kRangeCode < job.image.size() ? quint8(job.image[image::kRangeCode]) : 0xFF;
    auto hex = [](int code) { return QString::number(code, 16).toUpper(); };
    if (!ok && radioRange >= 0 && radioRange != 0xFF && radioRange != dataRange) {
        r = radio::Result::failure(
            QStringLiteral("The radio on %1 is set for the range %2; the file is for the range "
                           "%3. Nothing was written.")
                .arg(where(job.port), hex(radioRange), hex(dataRange)),
            QStringLiteral("To move the radio to the file's range, write again with --force."));
    } else if (!ok && !diff.isEmpty()) {
        QStringList blocks;
        for (int n : diff)
            blocks << QString::number(n);
        r = radio::Result::failure(
            QStringLiteral("The radio on COM%1 holds other data than was written, in block(s) %2.")
                .arg(job.port.com)
                .arg(blocks.join(QStringLiteral(", "))),
            QStringLiteral("Write again; if it persists, the radio's memory may be faulty."));
    } else if (!ok) {
        // Nothing came back, or nothing beyond the entry's answer: the radio is silent.
        const bool silent = watched ? received == 0 : percent == 0;
        if (silent)
            r = radio::Result::failure(
                QStringLiteral("The radio on %1 did not answer.").arg(where(job.port)),
                QStringLiteral("Check the cable and that the radio is switched on, then try "
                               "again."));
        else if (job.read)
            r = radio::Result::failure(
                QStringLiteral("The read broke off at %1 % on %2.")
                    .arg(percent)
                    .arg(where(job.port)),
                QStringLiteral("Check the cable and the radio's battery, then read again."));
        else
            r = radio::Result::failure(
                QStringLiteral("The write broke off at %1 % on %2; the radio may hold part of "
                               "the new data.")
                    .arg(percent)
                    .arg(where(job.port)),
                QStringLiteral("Check the cable and the radio's battery, then write again."));
    } else if (job.read && image) {
        const int size = job.model.imageSize();
        bool read = false;
        *image = handshake::readComData(size, &read);
        if (!read || QFileInfo(handshake::dataPath()).size() < size)
            r = radio::Result::failure(
                QStringLiteral("The link left no whole image in %1.").arg(handshake::dataPath()),
                QStringLiteral("Check the free space of the data folder, then read again."));
    }
    (void)handshake::DelFile(); // the next job writes every key again
    return r;
}

} // namespace cli
