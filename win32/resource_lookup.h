// The program's own resources (win32/kelmoth.rc), read from the running
// module through the Win32 resource calls.
#pragma once

#include <cstdint>
#include <span>

namespace kelmoth::win32 {

// Both give the resource's bytes where the program file is mapped: valid as
// long as the program runs, read-only.

// The whole content of the "CUSTOM" resource `id`; empty if the program has
// none of that id.
std::span<const std::uint8_t> custom_resource(int id);

// The icon image of icon group `group_id` that best fits a square of
// `size_px` pixels (the system's choice among the group's images), as
// CreateIconFromResourceEx takes it; empty if the group or its image is
// missing.
std::span<const std::uint8_t> icon_image_for_size(int group_id, int size_px);

}  // namespace kelmoth::win32
