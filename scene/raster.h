// Pixel work that needs no window system: the discs the chain is drawn with
// and the block copy of the frame's background. The SDL layer calls these to
// draw circles and to carry out bit_blt; the benchmarks call them directly.
#pragma once

#include <cstdint>

#include "core/services.h"
#include "scene/disc_rows.h"

namespace kelmoth {

// A view of 32-bit pixels 0xAARRGGBB (SDL's ARGB8888 / XRGB8888), rows
// `pitch` pixels apart. The buffer is not owned.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

// A Colour value 0x00BBGGRR as an opaque pixel 0xFFRRGGBB.
std::uint32_t argb_of(Colour colour);

// The disc of a circle centred at (cx, cy) with radius `radius`, the way a
// solid-filled circle of the window system covers pixels: the centre is
// placed on the pixel nearest to it (ties to even), and every pixel whose
// centre lies within `radius` of that pixel belongs to the disc. Pixels of
// the disc with a left, right, upper or lower neighbour outside it form the
// 1-pixel outline, in `outline`; the rest is `fill`. Radius 0 gives the centre
// pixel alone, in the outline colour; a negative or NaN radius, or a centre
// that is not finite, draws nothing. Clipped to the buffer, whatever the inputs.
void draw_disc(PixelBuffer target, float cx, float cy, float radius, std::uint32_t outline,
               std::uint32_t fill);
// The same disc, its rows worked out already.
void draw_disc(PixelBuffer target, float cx, float cy, const DiscRows& rows, std::uint32_t outline,
               std::uint32_t fill);

// Copies the width x height block at (sx, sy) of `src` to (x, y) of `dest`,
// leaving out whatever lies outside either buffer. The two may be the same
// buffer, overlapping or not.
void copy_pixels(PixelBuffer dest, int x, int y, int width, int height, PixelBuffer src, int sx,
                 int sy);

// Lays `picture` (straight alpha) over `dest` with its top left corner at
// (x, y), changing only pixels inside `clip` (left, top, right, bottom) and
// inside `dest`. The result is opaque where `dest` was.
void blend_picture(PixelBuffer dest, int x, int y, PixelBuffer picture, int clip_left, int clip_top,
                   int clip_right, int clip_bottom);

}  // namespace kelmoth
