// Pictures and pointers decoded from the compiled-in file images.
#pragma once

#include "app/sdl_handles.h"
#include "app/services.h"
#include "assets/resources.h"

namespace kelmoth::sdl {

// The pixel format of Form1's drawing and of the picture box: 0x??RRGGBB,
// the format of an X window's surface at depth 24, so copies are plain.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_RGB888;

// A JPEG, icon or cursor file image as a surface in `format`; throws
// RaisedError if the bytes are not a picture.
Surface decode_picture(assets::Bytes file_image, Uint32 format, const char* source);

// A pointer made from a picture, freed when the last reference goes.
class PointerPicture : public Picture {
public:
    explicit PointerPicture(Cursor cursor) : cursor_(std::move(cursor)) {}
    SDL_Cursor* cursor() const { return cursor_.get(); }

private:
    Cursor cursor_;
};

// An icon file image as a pointer with its hot spot at the picture's centre.
std::shared_ptr<const PointerPicture> icon_pointer(assets::Bytes icon_file);
// A cursor file image as a pointer with the hot spot the file stores.
Cursor cursor_pointer(assets::Bytes cursor_file);

}  // namespace kelmoth::sdl
