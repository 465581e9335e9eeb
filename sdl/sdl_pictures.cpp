#include "sdl/sdl_pictures.h"

#include <algorithm>

#include "program/picture_files.h"
#include "program/pixel_scaling.h"
#include "program/screen_fit.h"

namespace kelmoth::sdl {

namespace {

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kInvalidPicture, source, SDL_GetError());
}

Cursor make_cursor(SDL_Surface* surface, int hot_x, int hot_y, const char* source) {
    Cursor cursor(SDL_CreateColorCursor(surface, hot_x, hot_y));
    if (!cursor) fail(source);
    return cursor;
}

// A pointer picture `scale` times its size: crisp at whole factors, smooth
// otherwise, transparency kept.
Surface scaled(Surface picture, double scale, const char* source) {
    if (scale == 1) return picture;
    const int width = std::max(1, scaled_length(picture->w, scale));
    const int height = std::max(1, scaled_length(picture->h, scale));
    Surface larger(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!larger) fail(source);
    scale_pixels(pixels_of(picture.get()), scale, PixelRect{0, 0, width, height}, PixelConverter::argb(),
                 static_cast<std::uint8_t*>(larger->pixels), larger->pitch);
    return larger;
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

std::shared_ptr<const PointerPicture> IconPointers::make(std::vector<std::uint8_t> icon_file,
                                                         double scale) {
    std::shared_ptr<SDL_Cursor> cursor = last_cursor_.lock();
    if (!cursor || icon_file != last_file_ || scale != last_scale_) {
        const char* source = "load_resource_icon";
        Surface picture = scaled(surface_of(decode_icon(icon_file, source), source), scale, source);
        cursor = make_cursor(picture.get(), picture->w / 2, picture->h / 2, source);
        last_cursor_ = cursor;
        last_file_ = std::move(icon_file);
        last_scale_ = scale;
    }
    return std::make_shared<const PointerPicture>(std::move(cursor));
}

Cursor cursor_pointer(assets::Bytes cursor_file, double scale) {
    const char* source = "cursor_pointer";
    const auto hot_spot = assets::cursor_hot_spot(cursor_file);
    if (!hot_spot) throw RaisedError(errors::kInvalidPicture, source, "Invalid cursor");
    Surface picture = scaled(surface_of(decode_icon(cursor_file, source), source), scale, source);
    return make_cursor(picture.get(), scaled_length(hot_spot->x, scale), scaled_length(hot_spot->y, scale), source);
}

}  // namespace kelmoth::sdl
