// Mouse pointers for the Win32 platform: the hand from its cursor file image,
// and a pointer made of one of the program's icon groups (the moon pointer).
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "assets/resources.h"

namespace kelmoth::win32 {

// An HCURSOR this program made, destroyed with the object.
class OwnedCursor {
public:
    OwnedCursor() = default;
    explicit OwnedCursor(HCURSOR handle) : handle_(handle) {}
    OwnedCursor(OwnedCursor&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedCursor& operator=(OwnedCursor&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    OwnedCursor(const OwnedCursor&) = delete;
    OwnedCursor& operator=(const OwnedCursor&) = delete;
    ~OwnedCursor() {
        if (handle_ != nullptr) DestroyCursor(handle_);
    }

    HCURSOR get() const { return handle_; }

private:
    HCURSOR handle_ = nullptr;
};

// Pointers are 32 pixels at scale 1; at another scale round(32 * scale), the
// hot spot scaled with the picture.
int pointer_size(double scale);

// The first image of a cursor file image, with the hot spot the file stores.
// Throws RaisedError (kOperationFailed) if the bytes are not a cursor file or
// the system refuses them.
OwnedCursor cursor_from_file(assets::Bytes cursor_file, double scale);

// The image of the program's icon group `group_id` that best fits the
// pointer's size, as a pointer whose hot spot is its centre. Throws
// RaisedError (kOperationFailed) if there is no such group.
OwnedCursor cursor_from_icon_group(std::uint16_t group_id, double scale);

}  // namespace kelmoth::win32
