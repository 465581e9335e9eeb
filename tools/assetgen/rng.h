// A small seeded generator (PCG32) with our own float mapping, so every run
// and every standard library yields the same assets.
#pragma once

#include <cstdint>

namespace kelmoth::assetgen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) { next(); state_ += seed; next(); }

    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rot = static_cast<std::uint32_t>(old >> 59U);
        return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    }

    // In [0, 1), 24 random bits.
    double uniform() { return static_cast<double>(next() >> 8U) * (1.0 / 16777216.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // In [-1, 1): the sum of two uniforms, a cheap bell-ish shape.
    double triangular() { return uniform() + uniform() - 1.0; }

private:
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t state_ = 0;
};

}  // namespace kelmoth::assetgen
