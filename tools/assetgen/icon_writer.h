// Icon (.ico) and cursor (.cur) files of palette images with a 1-bit
// transparency mask, laid out as the Windows formats have it.
#pragma once

#include "tools/assetgen/image.h"

#include <cstdint>
#include <vector>

namespace kelmoth::assetgen {

struct IconImage {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;           // 1, 4 or 8
    std::vector<Rgba> palette;        // 2^bits_per_pixel entries
    std::vector<std::uint8_t> index;  // palette index per pixel, top row first
    std::vector<bool> transparent;    // mask bit per pixel, top row first
};

// BITMAPINFOHEADER, palette, colour (XOR) rows and mask (AND) rows, bottom row
// first: the image as an icon file or an icon resource holds it.
std::vector<std::uint8_t> icon_image_bytes(const IconImage& image);
std::vector<std::uint8_t> icon_file(const std::vector<IconImage>& images);
std::vector<std::uint8_t> cursor_file(const IconImage& image, int hot_x, int hot_y);

// The image as RGBA, transparent pixels with alpha 0 (for renderings).
Image to_rgba(const IconImage& image);

}  // namespace kelmoth::assetgen
