#include "sdl/sdl_pictures.h"

#include <SDL_image.h>

#include <cmath>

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

int scaled_spot(int spot, double scale) { return static_cast<int>(std::floor(spot * scale)); }

}  // namespace

PixelBuffer pixels_of(SDL_Surface* surface) {
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / static_cast<int>(sizeof(std::uint32_t))};
}

Surface decode_picture(assets::Bytes file_image, Uint32 format, const char* source) {
    if (file_image.empty()) throw RaisedError(errors::kInvalidPicture, source, "Invalid picture");
    SDL_RWops* stream = SDL_RWFromConstMem(file_image.data(), static_cast<int>(file_image.size()));
    if (!stream) fail(source);
    Surface decoded(IMG_Load_RW(stream, 1));
    if (!decoded) fail(source);
    Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), format, 0));
    if (!converted) fail(source);
    return converted;
}

PixelImage decode_image(assets::Bytes file_image, const char* source) {
    return image_of(decode_picture(file_image, SDL_PIXELFORMAT_ARGB8888, source));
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
        Surface picture = scaled(decode_picture(icon_file, SDL_PIXELFORMAT_ARGB8888, source), scale, source);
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
    Surface picture = scaled(decode_picture(cursor_file, SDL_PIXELFORMAT_ARGB8888, source), scale, source);
    return make_cursor(picture.get(), scaled_spot(hot_spot->x, scale), scaled_spot(hot_spot->y, scale), source);
}

}  // namespace kelmoth::sdl
