// radio-sim: a simulated radio of model 6347 on a pseudo-terminal.
//   radio-sim [--com N] [--image FILE] [--baud B] [--fault KIND[:N]] [--model CODE]
// See docs/radio-sim.md.

#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Self-pipe: the signal handler writes one byte to the write end, and a socket notifier on the
// read end turns that byte into a quit inside the event loop.
int sigPipe[2] = {-1, -1};
void onSignal(int) {
    // Only write is called here, which may be used inside a signal handler; the value of the byte
    // is never read.
    const char c = 1;
    [[maybe_unused]] auto n = ::write(sigPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("radio-sim");
    QCommandLineParser p;
    p.setApplicationDescription("Simulated radio of model 6347 on a pseudo-terminal.");
    p.addHelpOption();
    p.addOption({"com", "Write the device path into SerialPorts.ini as COM<n> (1..16).", "n"});
    p.addOption(
        {"image", "Radio memory file (2048 bytes), loaded at start, saved at exit.", "file"});
    p.addOption({"baud", "Pace the bytes at this baud rate (0: no pacing).", "baud", "9600"});
    p.addOption({"fault",
                 "Inject a fault: silent, wrong, short, long, noise, hangup or corrupt, "
                 "optionally :N (after block N).",
                 "kind[:n]"});
    p.addOption(
        {"model", "Model code of the radio (entry sequence, identification).", "code", "6347"});
    // QCommandLineParser::process ends the program by itself for --help or an unknown option.
    p.process(app);

    QTextStream err(stderr);
    radiosim::Options opt;
    bool ok = true;
    // --baud defaults to 9600, and 0 is accepted; a negative or non-numeric value ends the program
    // with code 2, like every other bad argument.
    opt.baud = p.value("baud").toInt(&ok);
    if (!ok || opt.baud < 0) {
        err << "radio-sim: bad --baud\n";
        return 2;
    }
    opt.model = p.value("model").toInt(&ok);
    if (!ok) {
        err << "radio-sim: bad --model\n";
        return 2;
    }
    // Without --fault, opt.fault keeps its default.
    if (p.isSet("fault") && !radiosim::parseFault(p.value("fault"), &opt.fault)) {
        err << "radio-sim: bad --fault (silent, wrong, short, long, noise, hangup, corrupt[:N])\n";
        return 2;
    }
    int com = 0;
    if (p.isSet("com")) {
        com = p.value("com").toInt(&ok);
        if (!ok || com < 1 || com > 16) {
            err << "radio-sim: --com must be 1..16\n";
            return 2;
        }
    }
    const QString imagePath = p.value("image");

    radiosim::Simulator sim(opt);
    // The image is loaded before start, so the radio answers from it from the very first byte; a
    // file that cannot be loaded ends the program with code 1.
    if (!imagePath.isEmpty()) {
        radiosim::Memory m;
        QString why;
        if (!radiosim::loadMemory(imagePath, &m, &why)) {
            err << "radio-sim: cannot read " << imagePath << ": " << why << "\n";
            return 1;
        }
        sim.setMemory(m);
    }
    QString why;
    if (!sim.start(&why)) {
        err << "radio-sim: cannot open a pseudo-terminal: " << why << "\n";
        return 1;
    }
    // publish comes after start, once the pseudo-terminal is open.
    if (com && !sim.publish(com)) {
        err << "radio-sim: cannot write SerialPorts.ini\n";
        return 1;
    }

    // If the pipe cannot be made, the three signals keep their default action.
    if (::pipe2(sigPipe, O_CLOEXEC) == 0) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, nullptr);
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGHUP, &sa, nullptr);
    }
    QSocketNotifier sn(sigPipe[0], QSocketNotifier::Read);
    QObject::connect(&sn, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // A Hangup fault ends the radio: the line is gone.
    QTimer watch;
    // Checked every 50 ms; once the line is gone, the program ends through the normal shutdown
    // steps below.
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (sim.lineGone())
            QCoreApplication::quit();
    });
    watch.start(50);

    // The path is printed only after the pseudo-terminal is open and any publishing has succeeded.
    QTextStream(stdout) << sim.devicePath() << Qt::endl;
    app.exec();

    // After the event loop the simulator is stopped before the memory is saved, so the saved image
    // holds every write of the run.
    sim.stop();
    if (com)
        sim.unpublish(com);
    if (!imagePath.isEmpty() && !radiosim::saveMemory(imagePath, sim.memory())) {
        err << "radio-sim: cannot save " << imagePath << "\n";
        return 1;
    }
    return 0;
}
