// radio6347 write: a data file into a radio.

#include "cli.h"
#include "datafile.h"
#include "linkjob.h"

#include <QFileInfo>

namespace cli {

// Takes exactly one positional argument, the data file.
const Command& writeCommand() {
    static const Command c{
        "write",
        "Write a data file into a radio",
        "[--port COMn|DEVICE] FILE.dat",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)", checkPort},
         {"no-verify", nullptr, "Do not read the radio back after the write"},
         {"force", nullptr, "Write also into a radio set for another range"}},
        1,
        1,
        "The file must be a whole data file of the model selected in the main program; the\n"
        "radio is not touched otherwise. The link stamps today's date as the programming\n"
        "date. Afterwards the radio is read back and every written block compared (the\n"
        "date stamp aside); --no-verify leaves that out. A radio set for another range than\n"
        "the file's is not written unless --force is given."};
    return c;
}

int runWrite(const Invocation& inv) {
    LinkJob job;
    job.read = false;
    if (auto r = selectedModel(&job.model); !r)
        return fail(inv, r);
    // The image is read at the model's size and then checked against the model marks. Both happen
    // before any port is chosen, so a rejected file never opens a port.
    if (auto r = readDataFile(inv.args[0], job.model.imageSize(), &job.image); !r)
        return fail(inv, r);
    // Only a genuine data file of the model reaches the radio; --force changes nothing here.
    if (auto r = datafile::check(job.image, datafile::ModelMarks::read(), inv.args[0]); !r)
        return fail(inv, r);
    if (auto r = choosePort(inv, &job.port); !r)
        return fail(inv, r);
    if (auto r = probePort(job.port); !r)
        return fail(inv, r);
    // Verification is on unless --no-verify is given, and the range change is allowed only with
    // --force.
    job.verify = !inv.has("no-verify");
    job.rangeChange = inv.has("force");
    // The link checks the range before it writes and reads the written blocks back.
    jobs::Outcome outcome;
    // The outcome is marked as a write and given the port beforehand, so the log entry is right
    // even when runLinkJob fails before filling it.
    outcome.read = false;
    outcome.com = job.port.com;
    outcome.device = job.port.device;
    const radio::Result r = runLinkJob(inv, job, &outcome);
    joblog::Entry entry =
        joblog::fromOutcome(outcome, QString(), QStringLiteral("write"), job.image);
    entry.backup = QFileInfo(inv.args[0]).absoluteFilePath();
    // The entry is logged before the result is checked, so failed writes appear in the log as
    // well.
    logJob(inv, entry, r);
    if (!r)
        return fail(inv, r);
    note(inv,
         QStringLiteral("Wrote %1 into the radio on COM%2.").arg(inv.args[0]).arg(job.port.com));
    return kOk;
}

} // namespace cli
