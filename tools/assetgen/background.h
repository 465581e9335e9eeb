// The 800 x 600 background: a starry navy sky over a black mountain range.
#pragma once

#include "tools/assetgen/image.h"

#include <cstdint>
#include <vector>

namespace kelmoth::assetgen {

constexpr int kBackgroundWidth = 800;
constexpr int kBackgroundHeight = 600;

// The mountains' top edge at horizontal position x (continuous, 0..800):
// the y at which the black half-covers a pixel column.
double mountain_top(double x);

Image background_image();
std::vector<std::uint8_t> background_jpeg();

}  // namespace kelmoth::assetgen
