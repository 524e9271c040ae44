#pragma once
// A simulated radio on a pseudo-terminal published as COMn of the data folder, and what the
// PC sent it. Header only: suites and benchmarks that use it link the simulator themselves.

#include "image.h"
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

// The memory of a radio of model 6347 (model code 63 47) and range `rangeCode`: blank but
// for channel 1, which receives on `rx1` (10 Hz units), and the MCU version bytes.
inline radiosim::Memory modelMemory(int rangeCode, long rx1, int versionMajor = 0xFF,
                                    int versionMinor = 0xFF) {
    radiosim::Memory m;
    m.fill(0xFF);
    auto put = [&](int index, int b) { m[image::addressOf(index)] = std::uint8_t(b); };
    image::Byte b[4];
    image::encodeFreq(b, rx1);
    for (int i = 0; i < 4; ++i)
        put(image::channelBlock(1) + image::field::RxFreq + i, b[i]);
    for (int i = 8; i < 13; ++i)
        put(image::channelBlock(1) + i, 0);
    put(image::kRangeCode, rangeCode);
    put(image::modelParam(1), 0x63);
    put(image::modelParam(2), 0x47);
    put(image::kMcuVersionMajor, versionMajor);
    put(image::kMcuVersionMinor, versionMinor);
    return m;
}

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
