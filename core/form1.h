// The scene window's state: plain members, zero until Form1's load handler
// runs. Every handler of the program works on this and on the window services.
#pragma once

#include <cstdint>
#include <vector>

#include "core/chain_link.h"

namespace kelmoth {

struct Form1 {
    float CentreX = 0;     // centre of the drawing area, set at load: 400
    float CentreY = 0;     // 300
    float OrbitAngle = 0;  // radians, the moon's angle on its ellipse
    float MoonX = 0;       // middle of the moon's top edge
    float MoonY = 0;
    bool Tracking = false;        // true exactly while a comet run is on
    double OrbitPhase = 0;        // advances 0.1 per orbit tick, back to 0 past 60
    std::int16_t RunTicks = 0;    // run-timer ticks since the run started
    std::vector<ChainLink> Chain;  // created at load with kChainLength zero links
};

}  // namespace kelmoth
