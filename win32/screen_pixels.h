// The scene window's pixels: a DIB section the size of the window, in a
// memory device context. The composed scene is scaled into it (the same
// scaling as on every platform) and only the part that changed is copied to
// the window.
#pragma once

#include <windows.h>

#include "scene/pixel_rect.h"
#include "scene/pixel_scaling.h"
#include "scene/raster.h"

namespace kelmoth::win32 {

class ScreenPixels {
public:
    ScreenPixels() = default;
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;
    ~ScreenPixels();

    // A black bitmap of width x height window pixels; throws RaisedError if
    // Windows has none to give.
    void resize(int width, int height);
    // Scales the design pixels of `area` of `frame` into the bitmap, `over`
    // laid on them, and copies the window pixels they cover to the window's
    // device context.
    void show(HDC window, PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over);

private:
    void release();

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ replaced_ = nullptr;  // the memory context's own bitmap, put back before freeing ours
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace kelmoth::win32
