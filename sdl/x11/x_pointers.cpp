/*
 * Copies a straight-alpha picture into an Xcursor image, premultiplying each pixel, and loads that
 * as a cursor, which the XPointer in the returned reference then owns.
 */
#include "sdl/x11/x_pointers.h"

#include <X11/Xcursor/Xcursor.h>

#include <memory>
#include <new>

namespace kelmoth::x11 {

namespace {

// Xcursor's pixels are 0xAARRGGBB with the colour premultiplied by alpha.
XcursorPixel premultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    // Rounds to the nearest: channel 0xFF at alpha 0x80 gives (255 * 128 + 127) / 255 = 128. The
    // division comes before the shift back into place.
    const auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Frees the client's image on return and on a throw alike; the loaded cursor does not need it.
struct ImageFree {
    void operator()(XcursorImage* image) const { XcursorImageDestroy(image); }
};

}  // namespace

PointerRef make_pointer(Display* display, const PixelImage& picture, int hot_x, int hot_y) {
    // Checked before the casts below, which would turn a negative hot spot into a huge one.
    if (picture.empty() || hot_x < 0 || hot_y < 0 || hot_x >= picture.width || hot_y >= picture.height)
        throw RaisedError(errors::kInvalidPicture, "make_pointer", "the hot spot lies off the picture");
    const std::unique_ptr<XcursorImage, ImageFree> image(XcursorImageCreate(picture.width, picture.height));
    if (!image) throw std::bad_alloc();
    image->xhot = static_cast<XcursorDim>(hot_x);
    image->yhot = static_cast<XcursorDim>(hot_y);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) image->pixels[i] = premultiplied(picture.pixels[i]);
    const ::Cursor cursor = XcursorImageLoadCursor(display, image.get());
    if (cursor == None) throw RaisedError(errors::kInvalidPicture, "make_pointer", "the display refused the pointer");
    return std::make_shared<const XPointer>(display, cursor);
}

}  // namespace kelmoth::x11
