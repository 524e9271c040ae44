/*
 * Shared pieces of radio6347's subcommands: output helpers that write text to standard error or
 * output, the value checks the command-line parser calls, day formatting, and the port and model
 * lookup a job does before it talks to the radio. A job resolves its port with choosePort, which
 * may enter a device path into SerialPorts.ini under a free COMn. probePort then takes that port's
 * job lock, which stays held for the rest of the run, and test-opens the port. selectedModel and
 * readDataFile supply the image size and its bytes. Failures travel as radio::Result values, which
 * fail() folds into the one error line.
 */
#include "cli.h"

#include "config.h"
#include "ini.h"
#include "joblock.h"
#include "platform.h"
#include "serialline.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

#include <cstdio>

namespace cli {

namespace {

// Text goes out in the local 8-bit encoding and is flushed at once, so stdout and stderr lines
// keep the order in which they were written even when stdout is buffered into a pipe.
void put(FILE* to, const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), to);
    std::fflush(to);
}

// Line breaks become blanks, then simplified() collapses whitespace runs and trims the ends: "No
// port.\n  Check\tit " becomes "No port. Check it".
QString oneLine(QString s) {
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.simplified();
}

} // namespace

// The fix is appended only when there is one, so a failure without a fix leaves no trailing blank.
int fail(const Invocation& inv, const radio::Result& r) {
    QString line = r.what();
    if (!r.fix().isEmpty())
        line += QLatin1Char(' ') + r.fix();
    put(stderr, QStringLiteral("radio6347 %1: %2\n").arg(inv.command, oneLine(line)));
    return kFailed;
}

int usage(const Invocation& inv, const QString& text) {
    put(stderr, QStringLiteral("radio6347 %1: %2 (see radio6347 %1 --help)\n")
                    .arg(inv.command, oneLine(text)));
    return kUsage;
}

// Remarks are dropped under --quiet. Trace lines appear only with --verbose, and each is trimmed
// and ended with exactly one newline.
void note(const Invocation& inv, const QString& text) {
    if (!inv.quiet)
        put(stderr, QStringLiteral("radio6347: %1\n").arg(text));
}

void trace(const Invocation& inv, const QString& line) {
    if (inv.verbose)
        put(stderr, line.trimmed() + QLatin1Char('\n'));
}

void out(const QString& text) {
    put(stdout, text);
}

// ---------------------------------------------------------------- values

QStringList choicesOf(const char* valueName) {
    // A switch has no value name and so no choices.
    if (!valueName)
        return {};
    const QString v = QLatin1String(valueName);
    // At least two lower-case words joined by '|' are needed. "text|csv|json" gives three choices;
    // "COMn|DEVICE" (upper case) and a lone "text" give none.
    static const QRegularExpression choices(QStringLiteral("^[a-z]+(\\|[a-z]+)+$"));
    return choices.match(v).hasMatch() ? v.split(QLatin1Char('|')) : QStringList();
}

// "COM3", "com3" and "3" give 3. "COM0", "17" or a number too long for toInt give -1.
// "/dev/ttyUSB0" or a bare "COM" does not match and gives 0, so it is treated as a device path.
int comNumberOf(const QString& portValue) {
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(portValue);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n >= 1 && n <= 16 ? n : -1;
}

QString checkPort(const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("--port needs a port: COM1 to COM16 or a device path such as "
                              "/dev/ttyUSB0");
    // Only out-of-range COM numbers are refused here. Device paths pass, and choosePort checks
    // that they exist.
    if (comNumberOf(value) < 0)
        return QStringLiteral("%1 is not a port of the programs: use COM1 to COM16 or a device "
                              "path such as /dev/ttyUSB0")
            .arg(value);
    return QString();
}

QString checkDay(const QString& value) {
    // Qt::ISODate takes "2026-12-09". A well-formed but impossible day such as "2026-02-30" makes
    // an invalid QDate and is refused.
    if (QDate::fromString(value, Qt::ISODate).isValid())
        return QString();
    return QStringLiteral("\"%1\" is not a day: write it as YYYY-MM-DD").arg(value);
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString momentText(const QDateTime& moment) {
    // The moment is converted to UTC first, so the text does not depend on the machine's time
    // zone.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QString radioDayText(const QByteArray& bytes, int first) {
    // Three bytes at first..first+2 are needed, so with first + 2 >= size there is no day.
    if (first < 0 || first + 2 >= bytes.size())
        return QString();
    const auto at = [&](int i) { return int(quint8(bytes[first + i])); };
    // Each byte is the number itself (not BCD); the year is one of this century.
    const QDate d(2000 + at(0), at(1), at(2));
    // The bytes 26, 12, 9 give 2026-12-09. A blank radio's first byte of 255 exceeds 99, so the
    // result is empty.
    return at(0) <= 99 && d.isValid() ? dayText(d) : QString();
}

// ---------------------------------------------------------------- port

radio::Result choosePort(const Invocation& inv, Port* port) {
    // The value itself was checked with the command line (checkPort).
    const QString given = inv.value("port");
    if (!inv.has("port")) {
        // Without --port, [Setting] COM is clamped into 1..16.
        port->com = int(config::bounded(config::readLong(config::setting::COM), 1, 16));
    } else if (const int n = comNumberOf(given); n != 0) {
        if (n < 0)
            return radio::Result::failure(checkPort(given));
        port->com = n;
    } else {
        // A device path: the COMn that already names it, else the first free COMn.
        const QString wanted = QFileInfo(given).canonicalFilePath();
        if (wanted.isEmpty())
            return radio::Result::failure(
                QStringLiteral("%1: the device does not exist.").arg(given),
                QStringLiteral("Check the cable; `radio6347 ports` lists the serial ports."));
        int free = 0;
        // The loop stops at the first COMn whose entry resolves to the wanted device. Before that,
        // free records the lowest unmapped number. Example: COM1 names another device, COM2 is
        // empty and COM3 names this one; the port becomes COM3 and free (2) goes unused.
        for (int n = 1; n <= 16 && port->com == 0; ++n) {
            const QString dev = platform::serialPortDevice(n);
            if (dev.isEmpty()) {
                if (free == 0)
                    free = n;
            } else if (QFileInfo(dev).canonicalFilePath() == wanted) {
                port->com = n;
            }
        }
        if (port->com == 0) {
            if (free == 0)
                return radio::Result::failure(
                    QStringLiteral("%1 has no free COM number: COM1 to COM16 are all taken.")
                        .arg(given),
                    QStringLiteral("Remove an entry from %1.")
                        .arg(platform::dataFile(QLatin1String(platform::kSerialPortsFile))));
            // Only a device that opens as a serial port is entered: anything else would stay
            // in the port list of every program.
            QSerialPort probe;
            probe.setPortName(wanted);
            // A refusal reporting no error, or an unsupported operation, means the path is not a
            // serial port; other errors are worded by OpenFailure.
            if (!probe.open(QIODevice::ReadWrite)) {
                serial::OpenFailure why;
                why.com = free;
                why.device = given;
                why.error = probe.error();
                return radio::Result::failure(
                    why.error == QSerialPort::NoError ||
                            why.error == QSerialPort::UnsupportedOperationError
                        ? QStringLiteral("%1 is not a serial port.").arg(given)
                        : why.message(),
                    QStringLiteral("Check the device; `radio6347 ports` lists the serial ports."));
            }
            probe.close();
            const QString file = platform::dataFile(QLatin1String(platform::kSerialPortsFile));
            // The entry holds the path as the user gave it, not the resolved one.
            if (!ini::write(file, "SerialPorts", QStringLiteral("COM%1").arg(free), given))
                return radio::Result::failure(
                    QStringLiteral("Cannot enter %1 in %2.").arg(given, file),
                    QStringLiteral("Check the permissions of the data folder."));
            note(inv,
                 QStringLiteral("%1 is COM%2 from now on (%3).").arg(given).arg(free).arg(file));
            port->com = free;
        }
    }
    // The device is read back from the mapping, so it holds any entry just written. For a COMn
    // without an entry it is empty.
    port->device = platform::serialPortDevice(port->com);
    return {};
}

radio::Result probePort(const Port& port) {
    // The port is this job's until the tool ends: a second job on it, from any program,
    // is refused naming this one, and this one is refused while another holds it.
    static joblock::Lock portLock;
    const QString device = platform::serialPortDevice(port.com);
    if (!portLock.tryTake(joblock::portLockPath(device), QStringLiteral("radio6347")))
        return joblock::portBusy(port.com, device, portLock.holder());
    QSerialPort p;
    serial::OpenFailure why;
    // The port is closed again at once; the open only brings out its failure cause before the job
    // starts.
    if (serial::openCom(p, port.com, &why)) {
        p.close();
        return {};
    }
    QString fix;
    // An empty device means COMn has no mapping, so the fix names both ways to supply one.
    if (why.device.isEmpty())
        fix = QStringLiteral("Pass --port with the device, or map COM%1 in %2.")
                  .arg(port.com)
                  .arg(platform::dataFile(QLatin1String(platform::kSerialPortsFile)));
    return radio::Result::failure(why.message(), fix);
}

// ---------------------------------------------------------------- model

radio::Result selectedModel(Model* model) {
    const QString conf = platform::confPath();
    if (!QFileInfo::exists(conf))
        return radio::Result::failure(
            QStringLiteral("There is no configuration %1.").arg(conf),
            QStringLiteral("Install the radio6347 package or run scripts/install.sh."));
    const radio::Language language =
        config::normalizeLanguage(config::readLong(config::setting::Language));
    const int type = int(
        config::bounded(config::readLong(config::setting::ModelType), 0, config::kMaxModels - 1));
    const int range = int(
        config::bounded(config::readLong(config::setting::ModelRange), 0, config::kMaxRanges - 1));
    // A block of 0 from the model list falls back to the FreParaFir setting.
    long base = config::ModelList::read(language, conf).block(type, range);
    if (base == 0)
        base = config::readLong(config::setting::FreParaFir);
    const config::ModelParams params = config::ModelParams::read(base, conf);
    model->typeIndex = type;
    model->freParaFir = base;
    model->type = params.slot(config::slot::ModelNumber);
    model->readSeq = params.number(config::slot::ReadSeq);
    model->writeSeq = params.number(config::slot::WriteSeq);
    model->datNum = params.number(config::slot::DatNum);
    // The image holds datNum + 1 bytes. A datNum below 1 or at kMaxImageIndex or above is refused
    // before any image is sized from it.
    if (model->datNum < 1 || model->datNum >= config::kMaxImageIndex)
        return radio::Result::failure(
            QStringLiteral("The selected model has no image size (slot %1 of block %2 in %3).")
                .arg(config::slot::DatNum)
                .arg(base)
                .arg(conf),
            QStringLiteral("Choose the model in the main program, or restore the delivered "
                           "configuration."));
    return {};
}

radio::Result readDataFile(const QString& path, int size, QByteArray* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return radio::Result::failure(
            QStringLiteral("Cannot read %1: %2.").arg(path, f.errorString()),
            QStringLiteral("Check the file name."));
    *bytes = f.read(size);
    if (bytes->size() < size)
        return radio::Result::failure(QStringLiteral("%1 holds %2 bytes; a data file of this "
                                                     "model holds %3.")
                                          .arg(path)
                                          .arg(bytes->size())
                                          .arg(size),
                                      QStringLiteral("Use a whole data file saved by the main "
                                                     "program or by radio6347 read."));
    return {};
}

} // namespace cli
