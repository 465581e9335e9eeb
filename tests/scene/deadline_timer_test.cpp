/*
 * Checks a repeating timer that never reads a clock itself: each test passes in every moment, so
 * results don't depend on real time. Enabling sets a first deadline one interval ahead, and a
 * taken tick moves it on along the same grid.
 */
#include "scene/deadline_timer.h"

#include <gtest/gtest.h>

namespace kelmoth {
namespace {

using namespace std::chrono_literals;
using TimePoint = DeadlineTimer::TimePoint;

const TimePoint kStart{};

TEST(DeadlineTimer, TicksOncePerIntervalWhileEnabled) {
    DeadlineTimer timer(50ms);
    EXPECT_FALSE(timer.take_tick(kStart + 100ms)) << "a stopped timer never ticks";
    timer.set_enabled(true, kStart);
    EXPECT_FALSE(timer.take_tick(kStart + 49ms));
    EXPECT_TRUE(timer.take_tick(kStart + 50ms));
    EXPECT_FALSE(timer.take_tick(kStart + 50ms)) << "one tick per deadline";
    EXPECT_EQ(timer.deadline(), kStart + 100ms);
    timer.set_enabled(false, kStart + 60ms);
    EXPECT_FALSE(timer.take_tick(kStart + 200ms));
}

TEST(DeadlineTimer, EnablingARunningTimerKeepsItsDeadline) {
    DeadlineTimer timer(50ms);
    timer.set_enabled(true, kStart);
    // Starting afresh here would move the deadline to 80 ms.
    timer.set_enabled(true, kStart + 30ms);
    EXPECT_EQ(timer.deadline(), kStart + 50ms);
}

TEST(DeadlineTimer, ALateTimerTicksOnceAndStaysOnItsGrid) {
    DeadlineTimer timer(50ms);
    timer.set_enabled(true, kStart);
    // Deadlines at 50, 100, 150 and 200 ms have passed by 237, yet one tick answers them all; the
    // next is 250, not 237 + 50.
    EXPECT_TRUE(timer.take_tick(kStart + 237ms)) << "four deadlines missed";
    EXPECT_FALSE(timer.take_tick(kStart + 237ms)) << "no burst of catch-up ticks";
    EXPECT_EQ(timer.deadline(), kStart + 250ms);
}

TEST(DeadlineTimer, JitterDoesNotAddUpOverALongRun) {
    // Each wake-up comes 7 ms after its deadline; 91 ticks still take 91
    // intervals, 4.55 s, give or take that one wake-up's delay.
    DeadlineTimer timer(50ms);
    timer.set_enabled(true, kStart);
    TimePoint now = kStart;
    int ticks = 0;
    while (ticks < 91) {
        // Wake-ups fall at 57, 107, 157 ms and so on; counting from each wake-up instead would end
        // at 91 x 57 = 5,187 ms.
        now = timer.deadline() + 7ms;
        if (timer.take_tick(now)) ++ticks;
    }
    EXPECT_EQ(now - kStart, 4550ms + 7ms);
}

}  // namespace
}  // namespace kelmoth
