/*
 * Gives SDL surfaces to the raster code, either as a view of their own memory or as a converted
 * copy.
 */
#include "sdl/sdl_pictures.h"

#include "scene/raster.h"

namespace kelmoth::sdl {

PixelBuffer pixels_of(SDL_Surface* surface) {
    // The pitch counts bytes and the buffer's stride counts pixels: 416 bytes make 104. The view
    // is valid only while the surface lives.
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / static_cast<int>(sizeof(std::uint32_t))};
}

PixelImage image_of(const Surface& surface) {
    Surface argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw RaisedError(errors::kOperationFailed, "image_of", SDL_GetError());
    PixelImage image(argb->w, argb->h);
    copy_pixels(image.view(), 0, 0, image.width, image.height, pixels_of(argb.get()), 0, 0);
    return image;
}

}  // namespace kelmoth::sdl
