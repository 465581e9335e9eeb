// The scene's pixels on a real screen: scaled by any factor and turned into
// the window's own pixel layout (any true-colour depth, or an 8-bit palette).
// Whole factors are crisp: each design pixel becomes an N x N block. Other
// factors are smooth: each screen pixel mixes the four design pixels nearest
// to its centre. No window system here; the presenters and pointers use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scene/pixel_rect.h"
#include "scene/raster.h"

namespace kelmoth {

// Turns 0xAARRGGBB pixels into a window's pixel layout.
class PixelConverter {
public:
    // True colour of 2 or 4 bytes a pixel with the given channel masks (any
    // widths: 5-6-5, 8-8-8, 10-10-10...). Alpha is dropped unless the masks
    // are exactly 0xAARRGGBB's, which copies pixels as they are. The bits of
    // `opaque_mask` are set in every pixel (an alpha channel that must say
    // opaque).
    static PixelConverter true_colour(int bytes_per_pixel, std::uint32_t red_mask,
                                      std::uint32_t green_mask, std::uint32_t blue_mask,
                                      std::uint32_t opaque_mask = 0);
    // One byte a pixel from a 6 x 6 x 6 colour cube: `cube[36 * r + 6 * g + b]`
    // is the pixel value of the colour with channel levels r, g, b (0..5).
    static PixelConverter colour_cube(const std::array<std::uint8_t, 216>& cube);
    // 0xAARRGGBB itself, alpha kept.
    static PixelConverter argb() { return true_colour(4, 0xFF0000, 0xFF00, 0xFF); }

    int bytes_per_pixel() const { return bytes_; }
    // Whether pixels pass as they are (0xAARRGGBB in 4 bytes).
    bool copies() const { return copies_; }
    // Writes `count` pixels to `out`, `bytes_per_pixel()` bytes each, in this
    // machine's byte order.
    void convert(const std::uint32_t* argb, int count, std::uint8_t* out) const;

private:
    int bytes_ = 4;
    bool copies_ = false;
    bool indexed_ = false;
    // True colour: each channel's 8-bit value already in place (the three add up
    // to the pixel).
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
    // Indexed: each channel's level in the cube, then the cube.
    std::array<std::uint8_t, 216> cube_{};
};

// The window pixels that show the design pixels of `area` at `scale`,
// with a pixel to spare on each side where smooth mixing reaches over, and
// clipped to a window of window_width x window_height.
PixelRect window_area(const PixelRect& area, double scale, int window_width, int window_height);

// A picture drawn at the window's own resolution (straight alpha), laid over
// the scaled scene with its top-left corner at window pixel (left, top):
// text as sharp at any scale as the desktop's own.
struct WindowPicture {
    PixelBuffer picture;  // no pixels: none
    int left = 0, top = 0;
};

// Writes the window pixels of `area` (as window_area gives) of `source`
// shown at `scale`, with `over` laid on them, converted, to `out`: rows
// `out_pitch` bytes apart, the first pixel being the area's top-left one.
void scale_pixels(PixelBuffer source, double scale, const PixelRect& area,
                  const PixelConverter& converter, std::uint8_t* out, std::ptrdiff_t out_pitch,
                  const WindowPicture& over = {});

}  // namespace kelmoth
