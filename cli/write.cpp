// radio6347 write: a data file into a radio.

#include "cli.h"
#include "image.h"
#include "linkjob.h"
#include "models.h"

namespace cli {

const Command& writeCommand() {
    static const Command c{
        "write",
        "Write a data file into a radio",
        "[--port COMn|DEVICE] FILE.dat",
        {{"port", "COMn|DEVICE", "Serial port (default: the main program's port)"},
         {"no-verify", nullptr, "Do not read the radio back after the write"}},
        1,
        1,
        "The file must be a whole data file of the model selected in the main program; the\n"
        "radio is not touched otherwise. The link stamps today's date as the programming\n"
        "date. Afterwards the radio is read back and every written block compared (the\n"
        "date stamp aside); --no-verify leaves that out."};
    return c;
}

namespace {

// The written blocks (as the link's model profile transfers them) whose bytes the radio
// does not hold now; the programming date, stamped by the link, is left out.
QList<int> differingBlocks(const LinkJob& job, const QByteArray& back) {
    const radiolink::ModelProfile profile = radiolink::profileFor(job.model.type.toLong());
    QList<int> out;
    for (int n = 0; n <= job.model.writeSeq && n < image::kLinkBlockCount; ++n) {
        if (profile.skipFirst >= 0 && n >= profile.skipFirst && n <= profile.skipLast)
            continue;
        for (int i = image::linkBlock(n); i < image::linkBlock(n) + image::kLinkBlockSize; ++i) {
            if (image::kProgDate.contains(i) || i >= job.image.size() || i >= back.size())
                continue;
            if (job.image[i] != back[i]) {
                out << n;
                break;
            }
        }
    }
    return out;
}

} // namespace

int runWrite(const Invocation& inv) {
    LinkJob job;
    job.read = false;
    if (auto r = selectedModel(&job.model); !r)
        return fail(inv, r);
    if (auto r = readDataFile(inv.args[0], job.model.imageSize(), &job.image); !r)
        return fail(inv, r);
    if (auto r = choosePort(inv, &job.port); !r)
        return fail(inv, r);
    if (auto r = probePort(job.port); !r)
        return fail(inv, r);
    if (auto r = runLinkJob(inv, job); !r)
        return fail(inv, r);
    if (!inv.has("no-verify")) {
        LinkJob check = job;
        check.read = true;
        QByteArray back;
        if (auto r = runLinkJob(inv, check, &back); !r)
            return fail(
                inv,
                radio::Result::failure(
                    QStringLiteral("The write ended, but reading it back failed: %1").arg(r.what()),
                    r.fix()));
        if (const QList<int> diff = differingBlocks(job, back); !diff.isEmpty()) {
            QStringList blocks;
            for (int n : diff)
                blocks << QString::number(n);
            return fail(inv, radio::Result::failure(
                                 QStringLiteral("The radio on COM%1 holds other data than was "
                                                "written, in block(s) %2.")
                                     .arg(job.port.com)
                                     .arg(blocks.join(QStringLiteral(", "))),
                                 QStringLiteral("Write again; if it persists, the radio's "
                                                "memory may be faulty.")));
        }
    }
    note(inv,
         QStringLiteral("Wrote %1 into the radio on COM%2.").arg(inv.args[0]).arg(job.port.com));
    return kOk;
}

} // namespace cli
