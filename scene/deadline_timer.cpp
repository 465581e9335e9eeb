#include "scene/deadline_timer.h"

namespace kelmoth {

void DeadlineTimer::set_enabled(bool enabled, TimePoint now) {
    if (enabled && !enabled_) deadline_ = now + interval_;
    enabled_ = enabled;
}

bool DeadlineTimer::take_tick(TimePoint now) {
    if (!enabled_ || now < deadline_) return false;
    deadline_ += interval_;
    if (deadline_ <= now) {
        // Fell behind by whole intervals: skip them instead of bursting.
        deadline_ += interval_ * ((now - deadline_) / interval_ + 1);
    }
    return true;
}

}  // namespace kelmoth
