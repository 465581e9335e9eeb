// PNG files (RGBA, 8 bits a channel), deflated by our own plain coder
// (deflate.h): no compression library, and the same bytes on every machine.
#pragma once

#include "tools/assetgen/image.h"

#include <cstdint>
#include <vector>

namespace kelmoth::assetgen {

std::vector<std::uint8_t> png_file(const Image& image);

}  // namespace kelmoth::assetgen
