// The small pictures of the scene: the quit button, the hand pointer and the
// moon, as palette images ready for the icon and cursor writers.
#pragma once

#include "tools/assetgen/icon_writer.h"

namespace kelmoth::assetgen {

constexpr int kHandHotX = 5;
constexpr int kHandHotY = 0;

IconImage quit_image();          // 32 x 32, 8-bit
IconImage hand_image();          // 32 x 32, 1-bit
IconImage moon_image(int size);  // 32 or 16, 4-bit

}  // namespace kelmoth::assetgen
