// Bounds-checked little-endian reads over a byte span.
#pragma once

#include "assets/resources.h"

#include <cstdint>
#include <optional>

namespace kelmoth::assets {

inline std::optional<std::uint32_t> read_le(Bytes bytes, std::size_t at, std::size_t width) {
    // Testing `at` first keeps the subtraction from wrapping. With 4 bytes, a 2-byte read at 3
    // fails, since 1 < 2.
    if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
    std::uint32_t v = 0;
    // Bytes 34 12 (hex) give 0x1234. Width must not exceed 4, or the shift reaches 32 bits.
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}
inline std::optional<std::uint32_t> read_u8(Bytes b, std::size_t at) { return read_le(b, at, 1); }
inline std::optional<std::uint32_t> read_u16(Bytes b, std::size_t at) { return read_le(b, at, 2); }
inline std::optional<std::uint32_t> read_u32(Bytes b, std::size_t at) { return read_le(b, at, 4); }

}  // namespace kelmoth::assets
