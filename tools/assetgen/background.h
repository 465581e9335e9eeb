// The 800 x 600 background: a starry navy sky over a black mountain range.
#pragma once

#include "tools/assetgen/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmoth::assetgen {

constexpr int kBackgroundWidth = 800;
constexpr int kBackgroundHeight = 600;

// The mountains' top edge at horizontal position x (continuous, 0..800):
// the y at which the black half-covers a pixel column.
double mountain_top(double x);

// The picture's file is exactly this long: of the grain's seeds, the one
// chosen is a seed whose encoding comes to this size.
constexpr std::size_t kBackgroundFileSize = 46'684;

Image background_image();
std::vector<std::uint8_t> background_jpeg();

// The grain seeds from `first` on (`count` of them tried) whose picture
// encodes to exactly `bytes`: how the chosen seed was found.
std::vector<std::uint64_t> grain_seeds_for_size(std::size_t bytes, std::uint64_t first, int count);

}  // namespace kelmoth::assetgen
