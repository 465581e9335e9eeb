// SDL surfaces (the prompt as the font library draws it) as the program's pixels.
#pragma once

#include "scene/pixel_image.h"
#include "scene/raster.h"
#include "sdl/sdl_handles.h"
#include "core/services.h"

namespace kelmoth::sdl {

// A 32-bit surface's pixels as a PixelBuffer.
PixelBuffer pixels_of(SDL_Surface* surface);

// A copy of the pixels of a surface of any format, as straight-alpha
// 0xAARRGGBB.
PixelImage image_of(const Surface& surface);

}  // namespace kelmoth::sdl
