// Picture files decoded the way the program decodes them, on every platform.
#pragma once

#include "assets/resources.h"
#include "scene/picture_files.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelmoth::assets::testing {

struct Pixel {
    std::uint8_t r, g, b, a;
};

// A decoded picture as RGBA, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A JPEG, icon or cursor file as RGBA; nullopt if the program's decoder
// refuses it.
inline std::optional<Picture> decode_picture(Bytes file) {
    const bool jpeg = file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8;
    PixelImage decoded;
    try {
        decoded = jpeg ? decode_jpeg(file, "test") : decode_icon(file, "test");
    } catch (const RaisedError&) {
        return std::nullopt;
    }
    Picture picture{decoded.width, decoded.height, {}};
    for (const std::uint32_t p : decoded.pixels) {
        picture.pixels.push_back({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                  static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
    return picture;
}

}  // namespace kelmoth::assets::testing
