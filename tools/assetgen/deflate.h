// A zlib stream by our own plain deflate coder: no compression library, and
// the same bytes on every machine.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelmoth::assetgen {

// One deflate block of greedy LZ77 matches (hash chains), in the fixed
// Huffman code or in codes made for the data, whichever is smaller.
std::vector<std::uint8_t> zlib_compressed(std::span<const std::uint8_t> raw);

}  // namespace kelmoth::assetgen
