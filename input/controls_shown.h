// What the controls looked like over the last seconds: where each was and
// whether it showed, from one change to the next. A window system that falls
// behind (Wine's, under a flood of input) hands a press over seconds after
// it happened; the press is then judged against the moon where the user saw
// it, not where it has moved since.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

#include "scene/scene_layout.h"

namespace kelmoth {

class ControlsShown {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Changes kept: the moon's steps for 12.8 s.
    static constexpr std::size_t kKept = 256;

    // The controls as they show from `now` on; kept if they differ from the
    // last ones noted.
    void note(TimePoint now, const layout::ControlStates& controls);
    // The controls that showed at `when`: the last ones noted at or before
    // it, or the oldest kept for an earlier moment; nullptr while none are
    // noted.
    const layout::ControlStates* at(TimePoint when) const;
    // When the last change was noted; nullptr while none is.
    const TimePoint* last_noted() const;

private:
    struct Change {
        TimePoint since;
        layout::ControlStates controls;
    };
    const Change& nth_newest(std::size_t n) const { return kept_[(next_ + kKept - 1 - n) % kKept]; }

    std::array<Change, kKept> kept_{};
    std::size_t next_ = 0;   // where the next change goes
    std::size_t count_ = 0;  // changes kept, at most kKept
};

}  // namespace kelmoth
