#include "joboutcome.h"

#include "image.h"

#include <QStringList>

#include <cmath>

namespace jobs {
namespace {

QString numbers(const QList<int>& v) {
    QStringList s;
    for (int n : v)
        s << QString::number(n);
    return s.join(QStringLiteral(", "));
}

QString hex(int code) {
    return QString::number(code, 16).toUpper();
}

} // namespace

QString portName(const Outcome& o) {
    const QString com = QStringLiteral("COM%1").arg(o.com);
    return o.device.isEmpty() ? com : QStringLiteral("%1 (%2)").arg(com, o.device);
}

QString describeBlocks(const QList<int>& blocks, int language) {
    const bool zh = language == 1;
    QList<int> channels, tests;
    bool other = false;
    for (int b : blocks) {
        bool hit = false;
        for (int i = image::linkBlock(b); i < image::linkBlock(b) + image::kLinkBlockSize; ++i) {
            if (image::kChannels.contains(i)) {
                const int c = (i - image::kChannels.first) / image::kBlockSize + 1;
                if (!channels.contains(c))
                    channels << c;
                hit = true;
            } else if (image::kTestChannels.contains(i)) {
                const int t = (i - image::kTestChannels.first) / image::kBlockSize + 1;
                if (!tests.contains(t))
                    tests << t;
                hit = true;
            }
        }
        other = other || !hit;
    }
    QStringList parts;
    if (!channels.isEmpty())
        parts << (zh ? QStringLiteral("信道 ") : QStringLiteral("channel ")) + numbers(channels);
    if (!tests.isEmpty())
        parts << (zh ? QStringLiteral("测试信道 ") : QStringLiteral("test channel ")) +
                     numbers(tests);
    if (other)
        parts << (zh ? QStringLiteral("其他设置 (数据块 %1)")
                     : QStringLiteral("other settings (block %1)"))
                     .arg(numbers(blocks));
    return parts.join(QStringLiteral("; "));
}

QString rangeStatement(const Outcome& o, const Context& c) {
    auto name = [&](int code) { return c.rangeName ? c.rangeName(code) : hex(code); };
    return c.language == 1 ? QStringLiteral("%1 上的电台的频段是 %2,数据的频段是 %3。")
                                 .arg(portName(o), name(o.radioRange), name(o.dataRange))
                           : QStringLiteral("The radio on %1 is set for the range %2; the data "
                                            "are for the range %3.")
                                 .arg(portName(o), name(o.radioRange), name(o.dataRange));
}

radio::Result explain(const Outcome& o, const Context& c) {
    if (o.ok)
        return {};
    const bool zh = c.language == 1;
    const QString port = portName(o);
    const int percent = int(std::lround(std::clamp(o.percent, 0.0, 100.0)));
    auto backupLine = [&] {
        if (!c.backup.isEmpty())
            return zh ? QStringLiteral("写入前电台中的数据保存在 %1。").arg(c.backup)
                      : QStringLiteral("What the radio held before the write is kept in %1.")
                            .arg(c.backup);
        return zh ? QStringLiteral("没有写入前电台数据的备份。")
                  : QStringLiteral("There is no backup of what the radio held before the write.");
    };

    // What to do after a write that may have left the radio partly written.
    auto restoreLine = [&] {
        if (c.backup.isEmpty())
            return zh ? QStringLiteral("请检查连线及电台的电池,然后重新写入。")
                      : QStringLiteral("Check the cable and the radio's battery, then write "
                                       "again.");
        const QString how =
            c.restoreHow.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(c.restoreHow);
        return zh ? QStringLiteral("请重新写入,或把备份%1写回电台。").arg(how)
                  : QStringLiteral("Write again, or write the backup back%1.").arg(how);
    };

    if (o.cancelled) {
        if (o.read)
            return radio::Result::failure(
                zh ? QStringLiteral("读取已取消,电台的数据没有读入。")
                   : QStringLiteral("The read was cancelled; nothing of the radio was taken."));
        if (!o.partlyWritten() && !o.written)
            return radio::Result::failure(
                zh ? QStringLiteral("写入已取消,电台中还没有写入任何数据。")
                   : QStringLiteral("The write was cancelled before anything was written."));
        if (o.written)
            return radio::Result::failure(
                zh ? QStringLiteral("写入已完成,写入后的校验被取消。")
                   : QStringLiteral("The write completed; the check after it was cancelled."),
                zh ? QStringLiteral("如需校验,请重新写入。")
                   : QStringLiteral("Write again to have it checked."));
        return radio::Result::failure(
            (zh ? QStringLiteral("写入已在 %1 % 处取消: 电台可能只写入了一部分。")
                : QStringLiteral("The write was cancelled at %1 %: the radio may be partly "
                                 "written."))
                    .arg(percent) +
                QLatin1Char(' ') + backupLine(),
            restoreLine());
    }
    if (o.refused)
        return radio::Result::failure(rangeStatement(o, c) +
                                          (zh ? QStringLiteral("没有写入任何数据。")
                                              : QStringLiteral(" Nothing was written.")),
                                      c.allowRangeChange);
    if (o.written) {
        if (!o.verifyDiff.isEmpty())
            return radio::Result::failure(
                zh ? QStringLiteral("写入 %1 已完成,但写入后的校验读回的数据不同: %2 (数据块 %3)。")
                         .arg(port, describeBlocks(o.verifyDiff, c.language), numbers(o.verifyDiff))
                   : QStringLiteral("The write on %1 completed, but the check after it read back "
                                    "other data than was written, in %2 (block(s) %3).")
                         .arg(port, describeBlocks(o.verifyDiff, c.language),
                              numbers(o.verifyDiff)),
                zh ? QStringLiteral("请重新写入;如果问题仍然存在,电台的存储器可能有故障。")
                   : QStringLiteral("Write again; if it persists, the radio's memory may be "
                                    "faulty."));
        return radio::Result::failure(
            zh ? QStringLiteral("写入 %1 已完成,但写入后的校验在 %2 % 处中断。")
                     .arg(port)
                     .arg(percent)
               : QStringLiteral("The write on %1 completed, but the check after it broke off at "
                                "%2 %.")
                     .arg(port)
                     .arg(percent),
            zh ? QStringLiteral("请检查连线,然后重新写入以便校验。")
               : QStringLiteral("Check the cable, then write again to have it checked."));
    }
    if (!o.answered)
        return radio::Result::failure(
            zh ? QStringLiteral("%1 上的电台没有应答。").arg(port)
               : QStringLiteral("The radio on %1 did not answer.").arg(port),
            zh ? QStringLiteral("请检查连线及电台是否已开机,然后重试。")
               : QStringLiteral("Check the cable and that the radio is switched on, then try "
                                "again."));
    if (o.read)
        return radio::Result::failure(
            zh ? QStringLiteral("读取在 %1 % 处中断 (%2)。").arg(percent).arg(port)
               : QStringLiteral("The read broke off at %1 % on %2.").arg(percent).arg(port),
            zh ? QStringLiteral("请检查连线及电台的电池,然后重新读取。")
               : QStringLiteral("Check the cable and the radio's battery, then read again."));
    if (!o.partlyWritten())
        return radio::Result::failure(
            zh ? QStringLiteral("写入在写入任何数据之前中断 (%1)。").arg(port)
               : QStringLiteral("The write broke off on %1 before anything was written.").arg(port),
            zh ? QStringLiteral("请检查连线及电台的电池,然后重新写入。")
               : QStringLiteral("Check the cable and the radio's battery, then write again."));
    return radio::Result::failure(
        (zh ? QStringLiteral("写入在 %1 % 处中断 (%2): 电台可能只写入了一部分。")
            : QStringLiteral("The write broke off at %1 % on %2: the radio may be partly "
                             "written."))
                .arg(percent)
                .arg(port) +
            QLatin1Char(' ') + backupLine(),
        restoreLine());
}

} // namespace jobs
