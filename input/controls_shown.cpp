/*
 * A ring of changes stamped with their start times is searched from the newest back, so a late
 * event can be matched with the controls of its own moment.
 */
#include "input/controls_shown.h"

namespace kelmoth {

namespace {

bool same(const layout::ControlState& a, const layout::ControlState& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.visible == b.visible;
}

bool same(const layout::ControlStates& a, const layout::ControlStates& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

void ControlsShown::note(TimePoint now, const layout::ControlStates& controls) {
    if (count_ > 0 && same(nth_newest(0).controls, controls)) return;
    kept_[next_] = Change{now, controls};
    // Slot 255 is followed by 0; nth_newest(0) is then (0 + 256 - 1) % 256 = 255, the slot just
    // written.
    next_ = (next_ + 1) % kKept;
    if (count_ < kKept) ++count_;
}

const layout::ControlStates* ControlsShown::at(TimePoint when) const {
    if (count_ == 0) return nullptr;
    // Newest first: a press is most often judged against the last change or two.
    std::size_t n = 0;
    while (n + 1 < count_ && nth_newest(n).since > when) ++n;
    // Points into the ring, where a later note() may overwrite it.
    return &nth_newest(n).controls;
}

const ControlsShown::TimePoint* ControlsShown::last_noted() const {
    return count_ > 0 ? &nth_newest(0).since : nullptr;
}

}  // namespace kelmoth
