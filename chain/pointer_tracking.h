// Form1's mouse-move handler: the pointer steers the comet's head.
#pragma once

#include <cstdint>

#include "assets/resource_ids.h"
#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// The lowest point the head may aim at: about the top of the mountains.
constexpr float kTrackingFloorY = 458;

// The icon resource of the moon pointer.
constexpr int kMoonPointerIcon = KELMOTH_MOON_POINTER;

// While Tracking: below the floor the target's y is held at it and the
// pointer is the arrow; at or above it the pointer is the moon pointer, loaded
// afresh. Then the point becomes link 0's target. Buttons and shift keys are
// ignored. A failing pointer call ends the handler before the target is kept.
void Form1_MouseMove(Form1& form, WindowServices& services, std::int16_t button,
                     std::int16_t shift, float x, float y);

}  // namespace kelmoth
