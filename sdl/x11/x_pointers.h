// The program's pointer pictures as X cursors: full colour with alpha where
// the server can show them (the Render extension), reduced by Xcursor to two
// colours where it cannot.
#pragma once

#include <X11/Xlib.h>

#include "program/platform.h"
#include "scene/pixel_image.h"

namespace kelmoth::x11 {

// A cursor of the display, freed with the last picture that uses it.
class XPointer final : public NativePointer {
public:
    XPointer(Display* display, ::Cursor cursor) : display_(display), cursor_(cursor) {}
    ~XPointer() override { XFreeCursor(display_, cursor_); }
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;
    ::Cursor cursor() const { return cursor_; }

private:
    Display* display_;
    ::Cursor cursor_;
};

// `picture` (straight alpha) with its hot spot at (hot_x, hot_y). Throws
// RaisedError if the picture cannot be a pointer (empty, or the hot spot off it).
PointerRef make_pointer(Display* display, const PixelImage& picture, int hot_x, int hot_y);

}  // namespace kelmoth::x11
