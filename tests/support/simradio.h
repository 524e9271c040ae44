#pragma once
// A simulated radio on a pseudo-terminal published as COMn of the data folder, and what the
// PC sent it. Header only: suites and benchmarks that use it link the simulator themselves.

#include "simulator.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace testsupport {

inline std::unique_ptr<radiosim::Simulator> startRadio(const radiosim::Options& options, int com) {
    auto sim = std::make_unique<radiosim::Simulator>(options);
    QString why;
    EXPECT_TRUE(sim->start(&why)) << why.toStdString();
    EXPECT_TRUE(sim->publish(com));
    return sim;
}

// A simulated radio of model 6347 holding `memory`, published as COMn for one test.
struct PublishedRadio {
    radiosim::Simulator sim;
    explicit PublishedRadio(const radiosim::Memory& memory, radiosim::Fault fault = {},
                            int baud = 0, int com = 1)
        : sim(radiosim::Options{baud, 6347, fault}) {
        sim.setMemory(memory);
        QString why;
        EXPECT_TRUE(sim.start(&why)) << why.toStdString();
        EXPECT_TRUE(sim.publish(com));
    }
};

// For programs without a test: starts `sim` and publishes it as COMn; false, with the
// reason on standard error, when it cannot.
inline bool publishRadio(radiosim::Simulator& sim, int com) {
    QString why;
    if (sim.start(&why) && sim.publish(com))
        return true;
    std::fprintf(stderr, "cannot start the simulated radio as COM%d: %s\n", com, qPrintable(why));
    return false;
}

// Frames the PC sent, in order.
inline std::vector<QByteArray> pcFrames(const radiosim::Simulator& r) {
    std::vector<QByteArray> out;
    for (const auto& f : r.log())
        if (!f.fromRadio)
            out.push_back(f.bytes);
    return out;
}

} // namespace testsupport
