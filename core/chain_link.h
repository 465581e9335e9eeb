// One link of the comet chain, and the chain's length.
#pragma once

#include <cstdint>

namespace kelmoth {

struct ChainLink {
    std::int16_t Follows = 0;  // index of the link this one chases; -1: its own target
    float Radius = 0;          // of its disc, in pixels
    float Lag = 0;             // each tick the link covers 1/Lag of its remaining distance
    std::int32_t Colour = 0;   // outline and fill of its disc
    float TargetX = 0;         // the point chased by a link that follows -1 (the head)
    float TargetY = 0;
    float X = 0;               // centre of its disc
    float Y = 0;
};

constexpr int kChainLength = 31;

}  // namespace kelmoth
