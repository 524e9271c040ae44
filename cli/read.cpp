// radio6347 read: a radio into a data file.

#include "cli.h"
#include "ini.h"
#include "linkjob.h"

#include <QFileInfo>

namespace cli {

// Takes no positional arguments, so the file can only be named with --output or -o.
const Command& readCommand() {
    static const Command c{
        "read",
        "Read a radio into a data file",
        "[--port COMn|DEVICE] -o FILE.dat",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)", checkPort},
         {"output", "FILE.dat",
          "Data file to write (also -o); replaced only after a whole "
          "read"}},
        0,
        0,
        "The data file holds the radio's memory image, as the main program saves it: a file\n"
        "read here opens in the main program and the other way round. The model and range\n"
        "are the ones selected in the main program."};
    return c;
}

int runRead(const Invocation& inv) {
    const QString output = inv.value("output");
    if (output.isEmpty())
        return usage(inv, QStringLiteral("No output file: name it with -o FILE.dat."));
    // The folder of the output is checked before the radio is read: a read that cannot be
    // kept would cost the user the whole read.
    const QFileInfo folder(QFileInfo(output).absolutePath());
    // The message says whether the folder is missing or not writable. The check only looks at the
    // folder and does not test whether the file itself can be written.
    if (!folder.isDir() || !folder.isWritable())
        return fail(
            inv, radio::Result::failure(QStringLiteral("Cannot write %1: the folder %2 %3.")
                                            .arg(output, folder.absoluteFilePath(),
                                                 folder.isDir() ? QStringLiteral("is not writable")
                                                                : QStringLiteral("does not exist")),
                                        QStringLiteral("Choose another output file with -o.")));
    LinkJob job;
    job.read = true;
    // Each step fails the command at once with its own result, in this order: model, port choice,
    // port probe, then the link.
    if (auto r = selectedModel(&job.model); !r)
        return fail(inv, r);
    if (auto r = choosePort(inv, &job.port); !r)
        return fail(inv, r);
    if (auto r = probePort(job.port); !r)
        return fail(inv, r);
    jobs::Outcome outcome;
    // com and device are filled in beforehand, because runLinkJob returns without touching the
    // outcome when the port cannot be opened. This way the log entry still names the port.
    outcome.com = job.port.com;
    outcome.device = job.port.device;
    const radio::Result linked = runLinkJob(inv, job, &outcome);
    // A failed read passes an empty image to the log entry instead of the transferred bytes.
    joblog::Entry entry = joblog::fromOutcome(outcome, QString(), QStringLiteral("read"),
                                              linked ? outcome.image : QByteArray());
    if (!linked) {
        logJob(inv, entry, linked);
        return fail(inv, linked);
    }
    const QByteArray& image = outcome.image;
    // The output path is logged as the backup file, also when writing it fails below.
    entry.backup = QFileInfo(output).absoluteFilePath();
    if (!ini::replaceFile(output, image)) {
        const radio::Result r =
            radio::Result::failure(QStringLiteral("Cannot write %1.").arg(output),
                                   QStringLiteral("Check the folder %1 and its free space; the "
                                                  "radio was read, read it again.")
                                       .arg(QFileInfo(output).absolutePath()));
        logJob(inv, entry, r);
        return fail(inv, r);
    }
    // An empty Result counts as success, so logJob marks the entry ok unless the outcome already
    // gave it a result.
    logJob(inv, entry, {});
    note(inv, QStringLiteral("Read COM%1 into %2 (%3 bytes).")
                  .arg(job.port.com)
                  .arg(output)
                  .arg(image.size()));
    return kOk;
}

} // namespace cli
