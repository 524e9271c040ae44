/*
 * Runs one radio read or write in this process. runLinkJob opens the port, builds the transfer
 * orders from the job and hands them to radiolink::transfer with a TerminalObserver. The observer
 * throttles progress into a ProgressBar on standard error and traces frames when verbose. The bar
 * is drawn at 0 before the transfer, at 100 only on success, and is ended before the outcome is
 * explained, so a message never shares a line with the bar.
 */
#include "linkjob.h"

#include "image.h"
#include "serialline.h"
#include "transfer.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace cli {

namespace {

class ProgressBar {
  public:
    explicit ProgressBar(bool on) : on_(on) {}
    ~ProgressBar() { end(); }
    // A repeat of the last drawn value is skipped. The value is clamped to 0..100, so 50 fills 50
    // * 40 / 100 = 20 of the 40 cells with '#'.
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
        // The newline is printed only if something was drawn (shown_ starts at -1). Turning the
        // bar off makes the destructor's second call do nothing.
        if (on_ && shown_ >= 0)
            std::fputs("\n", stderr);
        on_ = false;
    }

  private:
    bool on_;
    int shown_ = -1;
};

// The bar (redrawn at most every 100 ms) and the trace.
class TerminalObserver : public radiolink::Observer {
  public:
    TerminalObserver(const Invocation& inv, ProgressBar& bar) : inv_(inv), bar_(bar) {
        since_.start();
    }
    void progress(double percent) override {
        // Updates closer than 100 ms after the last drawn one, or after construction, are dropped.
        // The final 100 is drawn by runLinkJob itself.
        if (since_.elapsed() < 100)
            return;
        bar_.show(int(percent));
        since_.restart();
    }
    void trace(bool received, const QByteArray& bytes) override {
        if (inv_.verbose)
            cli::trace(inv_, serial::traceLine(received, bytes));
    }

  private:
    const Invocation& inv_;
    ProgressBar& bar_;
    QElapsedTimer since_;
};

} // namespace

radio::Result runLinkJob(const Invocation& inv, const LinkJob& job, jobs::Outcome* outcome) {
    QSerialPort port;
    serial::OpenFailure why;
    if (!serial::openCom(port, job.port.com, &why))
        return radio::Result::failure(why.message());

    radiolink::Orders o;
    o.read = job.read;
    o.modelCode = job.model.type.toLong();
    // A read uses the model's read sequence, a write its write sequence.
    o.seq = int(job.read ? job.model.readSeq : job.model.writeSeq);
    if (!job.read) {
        // The image followed by zeros up to the link's size: nothing of an earlier radio
        // travels with this write.
        o.image = job.image.left(image::kLinkSize);
        o.image.append(image::kLinkSize - o.image.size(), '\0');
        o.verify = job.verify;
        o.rangeChange = job.rangeChange;
    }

    ProgressBar bar(!inv.quiet && ::isatty(STDERR_FILENO));
    TerminalObserver observer(inv, bar);
    radiolink::SerialLine line(port, false);
    bar.show(0);
    jobs::Outcome out = radiolink::transfer(o, line, observer);
    port.close();
    // The port and device are set after the transfer and replace whatever transfer put there.
    out.com = job.port.com;
    out.device = job.port.device;
    if (out.ok)
        bar.show(100);
    bar.end();
    // A read keeps only the model's imageSize() bytes of the transferred image.
    if (job.read)
        out.image = out.image.left(job.model.imageSize());

    jobs::Context c;
    c.language = radio::Language::English;
    c.allowRangeChange =
        QStringLiteral("To move the radio to the file's range, write again with --force.");
    // explain runs before out is moved into *outcome, because the move leaves out unspecified. On
    // an open failure above, *outcome is never touched.
    const radio::Result r = jobs::explain(out, c);
    if (outcome)
        *outcome = std::move(out);
    return r;
}

} // namespace cli
