#pragma once
// A simulated radio on a pseudo-terminal published as COMn of the data folder, and what the
// PC sent it. Header only: suites that use it link the simulator themselves.

#include "simulator.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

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

// Frames the PC sent, in order.
inline std::vector<QByteArray> pcFrames(const radiosim::Simulator& r) {
    std::vector<QByteArray> out;
    for (const auto& f : r.log())
        if (!f.fromRadio)
            out.push_back(f.bytes);
    return out;
}

} // namespace testsupport
