// The program's pixels as SDL surfaces, and back.
#pragma once

#include "scene/pixel_image.h"
#include "scene/raster.h"
#include "sdl/sdl_handles.h"
#include "core/services.h"

namespace kelmoth::sdl {

// The pixel format of Form1's drawing and of the picture box: 0x??RRGGBB,
// the format of an X window's surface at depth 24, so copies are plain.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_RGB888;

// A 32-bit surface's pixels as a PixelBuffer.
PixelBuffer pixels_of(SDL_Surface* surface);

// A surface of straight-alpha pixels 0xAARRGGBB holding a copy of `image`.
Surface surface_of(const PixelImage& image, const char* source);
// A copy of the pixels of a surface.
PixelImage image_of(const Surface& surface);

}  // namespace kelmoth::sdl
