#pragma once
// One job of the read/write link, run in this process by the link's own library, the way
// the main program runs COMM_6347: the job keys in ComConfig.ini, the image in
// ComData.dat, the keys cleaned afterwards.

#include "cli.h"

#include <QByteArray>

namespace cli {

struct LinkJob {
    bool read = true;
    Port port;
    Model model;
    QByteArray image;         // write: the image to send (model.imageSize() bytes)
    bool verify = true;       // write: the link reads the written blocks back and compares
    bool rangeChange = false; // write: the radio may be moved to the file's range
};

// Runs the job. A read returns the image read in `image` (model.imageSize() bytes). A
// progress bar goes to standard error when it is a terminal (not with --quiet); with
// --verbose every frame is traced there. A write that the link refused because the radio
// holds another range, or whose read-back differed, fails saying so.
radio::Result runLinkJob(const Invocation& inv, const LinkJob& job, QByteArray* image = nullptr);

} // namespace cli
