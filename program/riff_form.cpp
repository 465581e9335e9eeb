/*
 * Measures a RIFF WAVE form from its header.
 */
#include "program/riff_form.h"

#include <cstring>

namespace kelmoth {

std::size_t riff_form_size(const std::uint8_t* image, std::size_t size) {
    if (!image || size < 12) return 0;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
    const std::uint32_t length = image[4] | image[5] << 8 | image[6] << 16 |
                                 static_cast<std::uint32_t>(image[7]) << 24;
    // Added in 64 bits: a length of 0xFFFFFFFF would wrap to 7 in 32 and pass the check below.
    const std::uint64_t form = 8 + static_cast<std::uint64_t>(length);
    return form <= size ? static_cast<std::size_t>(form) : 0;
}

}  // namespace kelmoth
