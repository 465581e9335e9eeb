// Baseline JFIF files through libjpeg: the one setting the background uses,
// and a decoder for renderings.
#pragma once

#include "tools/assetgen/image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelmoth::assetgen {

// Baseline JFIF 1.01, 4:2:0, IJG quality 90, standard Huffman tables,
// 72 x 72 dots per inch, no restart markers and no other segments.
std::vector<std::uint8_t> jpeg_file(const Image& image);
Image decode_jpeg(std::span<const std::uint8_t> file);

}  // namespace kelmoth::assetgen
