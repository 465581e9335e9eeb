// Pictures and pointers decoded from the compiled-in file images.
#pragma once

#include <vector>

#include "program/pixel_image.h"
#include "program/raster.h"
#include "sdl/sdl_handles.h"
#include "core/services.h"
#include "assets/resources.h"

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

// A pointer picture; its cursor is freed when the last picture using it goes.
class PointerPicture : public Picture {
public:
    explicit PointerPicture(std::shared_ptr<SDL_Cursor> cursor) : cursor_(std::move(cursor)) {}
    SDL_Cursor* cursor() const { return cursor_.get(); }

private:
    std::shared_ptr<SDL_Cursor> cursor_;
};

// Pointers made from icon file images, shown `scale` times their size with
// the hot spot at the picture's centre. Every call gives a new picture, but
// pictures made from the same bytes at the same scale share one cursor while
// any of them lives: a pointer loaded afresh on every mouse move then costs
// no new cursor in the window system each time.
class IconPointers {
public:
    std::shared_ptr<const PointerPicture> make(std::vector<std::uint8_t> icon_file, double scale);

private:
    std::vector<std::uint8_t> last_file_;
    double last_scale_ = 0;
    std::weak_ptr<SDL_Cursor> last_cursor_;
};
// A cursor file image as a pointer `scale` times its size, with the hot spot
// the file stores scaled with it.
Cursor cursor_pointer(assets::Bytes cursor_file, double scale);

}  // namespace kelmoth::sdl
