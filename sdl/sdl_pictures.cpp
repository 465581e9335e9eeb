#include "sdl/sdl_pictures.h"

#include "scene/raster.h"

namespace kelmoth::sdl {

namespace {

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kInvalidPicture, source, SDL_GetError());
}

}  // namespace

PixelBuffer pixels_of(SDL_Surface* surface) {
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / static_cast<int>(sizeof(std::uint32_t))};
}

Surface surface_of(const PixelImage& image, const char* source) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) fail(source);
    copy_pixels(pixels_of(surface.get()), 0, 0, image.width, image.height, image.view(), 0, 0);
    return surface;
}

PixelImage image_of(const Surface& surface) {
    Surface argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw RaisedError(errors::kOperationFailed, "image_of", SDL_GetError());
    PixelImage image(argb->w, argb->h);
    copy_pixels(image.view(), 0, 0, image.width, image.height, pixels_of(argb.get()), 0, 0);
    return image;
}

}  // namespace kelmoth::sdl
