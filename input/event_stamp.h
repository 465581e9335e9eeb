// When an event happened, from the millisecond stamp a window system gives
// it: a 32-bit count that wraps every 49.7 days.
#pragma once

#include <chrono>
#include <cstdint>

namespace kelmoth {

// The moment of an event stamped `stamp`, the same count being `stamp_now`
// at `now`. A stamp from the future (the two read a moment apart, in the
// other order) is now.
inline std::chrono::steady_clock::time_point moment_of_stamp(std::chrono::steady_clock::time_point now,
                                                             std::uint32_t stamp_now, std::uint32_t stamp) {
    const std::uint32_t age = stamp_now - stamp;  // wraps as the count does
    if (age > UINT32_MAX / 2) return now;
    return now - std::chrono::milliseconds(age);
}

}  // namespace kelmoth
