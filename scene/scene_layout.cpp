#include "scene/scene_layout.h"

#include <cmath>
#include <limits>

namespace kelmoth::layout {

static_assert(index_of(Control::PicGrande) == 0 && index_of(Control::Label1) == 3,
              "kControls is indexed by Control");

ControlStates initial_control_states() {
    ControlStates states{};
    for (const ControlDesign& design : kControls)
        states[index_of(design.control)] = {design.left, design.top, design.width, design.height,
                                            design.visible};
    return states;
}

std::optional<Control> control_at(const ControlStates& controls, float x, float y) {
    for (const ControlDesign& design : kControls) {  // top of the stack first
        const ControlState& state = controls[index_of(design.control)];
        if (!state.visible) continue;
        const float left = static_cast<float>(to_pixel(state.left));
        const float top = static_cast<float>(to_pixel(state.top));
        if (x >= left && x < left + state.width && y >= top && y < top + state.height)
            return design.control;
    }
    return std::nullopt;
}

int to_pixel(float coordinate) {
    // Far-off positions (never seen in practice) are pinned well outside the
    // window rather than overflowing.
    constexpr float kFar = 1 << 24;
    if (!(coordinate > -kFar)) return -(1 << 24);
    if (coordinate > kFar) return 1 << 24;
    return static_cast<int>(std::nearbyint(coordinate));
}

}  // namespace kelmoth::layout
