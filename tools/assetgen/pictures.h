// The small pictures of the scene: the quit button, the hand pointer and the
// moon, as palette images ready for the icon and cursor writers.
#pragma once

#include "tools/assetgen/icon_writer.h"

namespace kelmoth::assetgen {

constexpr int kHandHotX = 5;
constexpr int kHandHotY = 0;

IconImage quit_image();          // 32 x 32, 8-bit
IconImage hand_image();          // 32 x 32, 1-bit
IconImage moon_image(int size);  // 4-bit, any size to 32 (the program carries 32 and 16)

// The sizes of the application icon installed for the desktop.
constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The moon drawn at `size` pixels for the desktop: up to 32, the palette
// drawing above (at 16 and 32 exactly the program's own icon); above, the
// same shapes and colours drawn smooth (moon_icon.cpp): edges by coverage,
// the lit oval a sphere lit from the upper right with a soft terminator and
// a surface, the grey rim a tapering crescent.
Image moon_icon(int size);

}  // namespace kelmoth::assetgen
