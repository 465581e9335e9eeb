/*
 * Turns in-memory picture files into SDL surfaces and pointers. Bytes are decoded, converted to
 * the requested pixel format and, for pointers, made into a cursor with a hot spot. A failing step
 * throws RaisedError, so callers get a usable object or an exception.
 */
#include "app/sdl_pictures.h"

#include <SDL_image.h>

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

}  // namespace

Surface decode_picture(assets::Bytes file_image, Uint32 format, const char* source) {
    if (file_image.empty()) throw RaisedError(errors::kInvalidPicture, source, "Invalid picture");
    SDL_RWops* stream = SDL_RWFromConstMem(file_image.data(), static_cast<int>(file_image.size()));
    if (!stream) fail(source);
    // The 1 makes SDL_image close the stream, even when decoding fails.
    Surface decoded(IMG_Load_RW(stream, 1));
    if (!decoded) fail(source);
    Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), format, 0));
    if (!converted) fail(source);
    return converted;
}

std::shared_ptr<const PointerPicture> IconPointers::make(std::vector<std::uint8_t> icon_file) {
    std::shared_ptr<SDL_Cursor> cursor = last_cursor_.lock();
    // The last cursor is reused only while something still holds it and the bytes are equal.
    if (!cursor || icon_file != last_file_) {
        const char* source = "load_resource_icon";
        Surface picture = decode_picture(icon_file, SDL_PIXELFORMAT_ARGB8888, source);
        // Integer halves: a 32 x 32 picture gets hot spot (16, 16).
        cursor = make_cursor(picture.get(), picture->w / 2, picture->h / 2, source);
        // Remembered only after decoding succeeded, so a throw leaves the earlier cursor and bytes
        // paired.
        last_cursor_ = cursor;
        last_file_ = std::move(icon_file);
    }
    return std::make_shared<const PointerPicture>(std::move(cursor));
}

Cursor cursor_pointer(assets::Bytes cursor_file) {
    const char* source = "cursor_pointer";
    const auto hot_spot = assets::cursor_hot_spot(cursor_file);
    if (!hot_spot) throw RaisedError(errors::kInvalidPicture, source, "Invalid cursor");
    Surface picture = decode_picture(cursor_file, SDL_PIXELFORMAT_ARGB8888, source);
    return make_cursor(picture.get(), hot_spot->x, hot_spot->y, source);
}

}  // namespace kelmoth::sdl
