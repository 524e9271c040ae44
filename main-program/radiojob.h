#pragma once
// The steps of one read or write job, apart from any window: the write's conversion and
// ComData.dat, the orders to the link and its run, the read's image and its conversion
// into the editor. The job window runs them in order and shows what they report; tests
// drive them directly.

#include "communhost.h"
#include "joboutcome.h"
#include "result.h"

#include <QByteArray>

namespace progmain {

class RadioJob {
  public:
    explicit RadioJob(CommunHost& host) : host_(host), settings_(host.settings()) {}
    // The host's settings as the last takeSettings (or the construction) found them.
    const JobSettings& settings() const { return settings_; }
    // Takes the settings again at the start of a job: a read before it may have selected
    // another range of the model.
    void takeSettings() { settings_ = host_.settings(); }

    // Orders of the next runLink for a write: read the blocks back, and allow a range
    // change (only after the user said yes to it).
    bool verify = true;
    bool rangeChange = false;

    // Every wait for the link has an end. The link ends itself at its own watchdog (35 s)
    // unless its visible window waits for the user; a link that changes nothing in
    // ComConfig.ini for longer than that plus a margin is ended, and so is one that has
    // not stopped `cancelGraceMs` after Cancel. Tests shorten both.
    static constexpr int kLinkWatchdogMs = 35000, kWatchMarginMs = 10000;
    int silenceLimitMs = kLinkWatchdogMs + kWatchMarginMs;
    int cancelGraceMs = 5000;

    // What the last runLink came to, read from the handshake file before the job keys
    // are cleaned (the port filled in); shown through jobs::explain like the
    // command-line tool's.
    const jobs::Outcome& outcome() const { return outcome_; }

    // Clears the job keys a program left that no longer runs (killed during a job), so
    // its AutoRw or Status never stand for a new job. Runs nothing and ends nothing.
    static void clearStaleJob();
    // Write: the tables converted into the image just now (never older data), and the
    // image padded with zeros to the link's size written whole into ComData.dat.
    radio::Result prepareWrite();
    // The two halves of prepareWrite, for a write that reads the radio in between: the
    // conversion into the image buffer, refused unless it is a genuine data file of the
    // model (before any traffic), and the image buffer into ComData.dat.
    radio::Result convertForWrite();
    radio::Result stageWrite();
    // Hands the job to the link through ComConfig.ini and waits for the link to end. Orders
    // that could not be written fail the job before the link starts. A link that could
    // not start, crashed or did not report success fails with the cause found when it is
    // not the radio or the port (else none: the job's message says to check the port).
    radio::Result runLink(bool read, bool showForm);
    // Read: the image the link left in ComData.dat; a file that cannot hold a whole image
    // is a failed job, not a half-filled editor.
    radio::Result collectRead(QByteArray* fresh);
    // Read: the image into the tables and the grid; on failure the editor keeps what it
    // showed before.
    radio::Result applyRead(const QByteArray& fresh);

  private:
    // A failed link run with the real cause when it is not the radio or the port: the
    // link program missing or crashed, the data folder full or read-only, a handshake
    // file of another user, another program on the port.
    radio::Result whyFailed(int exitStatus) const;

    CommunHost& host_;
    JobSettings settings_;
    jobs::Outcome outcome_;
};

} // namespace progmain
