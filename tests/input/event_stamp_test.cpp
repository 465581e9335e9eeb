/*
 * Checks that a wrapping 32-bit millisecond stamp is turned back into a clock moment through its
 * age.
 */
#include "input/event_stamp.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kelmoth {
namespace {

TEST(EventStamps, GiveTheMomentBackFromNowAcrossTheCountsWrapAndNeverInTheFuture) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const struct {
        std::uint32_t stamp_now, stamp;
        milliseconds age;
    } cases[] = {
        {1000, 400, milliseconds(600)},
        {1000, 1000, milliseconds(0)},
        {5, UINT32_MAX - 4, milliseconds(10)},  // the count wrapped in between
        {400, 401, milliseconds(0)},            // read a moment after the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stamp_now << " " << c.stamp);
        // Unsigned subtraction bridges the wrap: 5 - (UINT32_MAX - 4) is 10, while 400 - 401 must
        // not become an age of 49 days.
        EXPECT_EQ(now - moment_of_stamp(now, c.stamp_now, c.stamp), c.age);
    }
}

}  // namespace
}  // namespace kelmoth
