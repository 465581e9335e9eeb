// A timer as a deadline on one steady clock, with no thread of its own: the
// event loop asks it when it is due and sleeps until then.
//
// A late timer ticks once, not in a burst, and its deadlines stay on the grid
// of its nominal interval, so small delays do not add up: 91 ticks of 50 ms
// take 4.55 s, not more.
#pragma once

#include <chrono>

namespace kelmoth {

class DeadlineTimer {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    explicit DeadlineTimer(Duration interval) : interval_(interval) {}

    // Enabling a stopped timer starts a fresh interval at `now`; enabling a
    // running one changes nothing.
    void set_enabled(bool enabled, TimePoint now);
    bool enabled() const { return enabled_; }
    Duration interval() const { return interval_; }
    // When the next tick is due; meaningful only while enabled.
    TimePoint deadline() const { return deadline_; }

    // True if a tick is due at `now`, and then moves the deadline on by whole
    // intervals past `now`.
    bool take_tick(TimePoint now);

private:
    Duration interval_;
    bool enabled_ = false;
    TimePoint deadline_{};
};

}  // namespace kelmoth
