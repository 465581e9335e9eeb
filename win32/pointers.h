// Mouse pointers for the Win32 platform: the hand from its cursor file image,
// and a pointer made of one of the program's icon groups (the moon pointer).
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "assets/resources.h"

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

// Pointers are 32 pixels at scale 1; at another scale round(32 * scale), the
// hot spot scaled with the picture.
int pointer_size(double scale);

// The first image of a cursor file image, with the hot spot the file stores.
// Throws RaisedError (kOperationFailed) if the bytes are not a cursor file or
// the system refuses them.
CursorHandle cursor_from_file(assets::Bytes cursor_file, double scale);

// The image of the program's icon group `group_id` that best fits the
// pointer's size, as a pointer whose hot spot is its centre; an empty handle
// if the program has no such group. Throws RaisedError (kOperationFailed) if
// the system refuses the image.
CursorHandle cursor_from_icon_group(int group_id, double scale);

}  // namespace kelmoth::win32
