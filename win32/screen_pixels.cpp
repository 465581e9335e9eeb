/*
 * Keeps one bitmap at the window's size as the staging area for repaints. resize() must succeed
 * before show() has anything to draw into; until then show() returns without drawing. show()
 * scales part of the frame straight into the bitmap's memory, then has GDI copy the same rectangle
 * to the window.
 */
#include "win32/screen_pixels.h"

#include "core/services.h"
#include "scene/pixel_scaling.h"

namespace kelmoth::win32 {

ScreenPixels::~ScreenPixels() { release(); }

// The bitmap is swapped out first, since GDI does not delete one still selected into a device
// context. Clearing the members lets a second call do nothing, and the checks let it tidy a
// half-finished resize().
void ScreenPixels::release() {
    if (memory_ && replaced_) SelectObject(memory_, replaced_);
    if (bitmap_) DeleteObject(bitmap_);
    if (memory_) DeleteDC(memory_);
    memory_ = nullptr;
    bitmap_ = nullptr;
    replaced_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

void ScreenPixels::resize(int width, int height) {
    if (width == width_ && height == height_ && bitmap_) return;
    // The old bitmap goes first, so a failed resize leaves none and a zero size.
    release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top down, as the scene's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;      // 0x00RRGGBB: the scene's own layout
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = memory_ ? CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        release();
        throw RaisedError(errors::kOperationFailed, "Form1", "Windows has no memory for the scene's pixels");
    }
    replaced_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<std::uint8_t*>(bits);  // zeroed by Windows: black
    width_ = width;
    height_ = height;
}

void ScreenPixels::show(HDC window, PixelBuffer frame, const PixelRect& area, double scale,
                        const WindowPicture& over) {
    const PixelRect shown = window_area(area, scale, width_, height_);
    if (shown.empty() || !bits_) return;
    GdiFlush();  // GDI may still be reading the bits for an earlier copy
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width_) * 4;
    // Writing starts at the area's top left pixel: in a bitmap 100 wide the pitch is 400, so left
    // 10, top 2 begins at byte 840.
    scale_pixels(frame, scale, shown, PixelConverter::argb(),
                 bits_ + shown.top * pitch + static_cast<std::ptrdiff_t>(shown.left) * 4, pitch, over);
    BitBlt(window, shown.left, shown.top, shown.width(), shown.height(), memory_, shown.left, shown.top,
           SRCCOPY);
}

}  // namespace kelmoth::win32
