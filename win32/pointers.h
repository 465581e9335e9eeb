// Mouse pointers on Win32: a cursor made from the program's own pointer
// picture (straight-alpha pixels) with its hot spot.
#pragma once

#include <windows.h>

#include <utility>

#include "scene/pixel_image.h"

namespace kelmoth::win32 {

// An HCURSOR this program made, destroyed with the object.
class CursorHandle {
public:
    CursorHandle() = default;
    explicit CursorHandle(HCURSOR handle) : handle_(handle) {}
    CursorHandle(CursorHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    CursorHandle& operator=(CursorHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    CursorHandle(const CursorHandle&) = delete;
    CursorHandle& operator=(const CursorHandle&) = delete;
    ~CursorHandle() {
        if (handle_ != nullptr) DestroyCursor(handle_);
    }

    HCURSOR get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HCURSOR handle_ = nullptr;
};

// A cursor showing `picture` with its alpha, the hot spot at (hot_x, hot_y);
// its mask marks the fully transparent pixels, for displays that draw
// cursors without alpha. Throws RaisedError (kOperationFailed) if the system
// refuses it.
CursorHandle cursor_from_picture(const PixelImage& picture, int hot_x, int hot_y);

}  // namespace kelmoth::win32
