#pragma once
// One read or write of a radio, run in this process by the link's transfer core on the
// chosen port: no handshake file, no link window.

#include "cli.h"
#include "joboutcome.h"

#include <QByteArray>

namespace cli {

struct LinkJob {
    bool read = true;
    Port port;
    Model model;
    QByteArray image;         // write: the image to send (model.imageSize() bytes)
    bool verify = true;       // write: the written blocks are read back and compared
    bool rangeChange = false; // write: the radio may be moved to the file's range
};

// Runs the job. A read's image is in `outcome->image` (model.imageSize() bytes). A
// progress bar goes to standard error when it is a terminal (not with --quiet); with
// --verbose every frame is traced there. A failed job fails with the outcome's message
// (jobs::explain), the same as the main program's job window gives.
radio::Result runLinkJob(const Invocation& inv, const LinkJob& job, jobs::Outcome* outcome);

} // namespace cli
