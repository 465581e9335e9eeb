// The program's own resources (win32/kelmoth.rc), read from the running
// module through the Win32 resource calls.
#pragma once

#include <cstdint>
#include <vector>

namespace kelmoth::win32 {

// The whole content of the "CUSTOM" resource `id`, as a new block the caller
// owns; empty if the program has none of that id.
std::vector<std::uint8_t> custom_resource(std::uint16_t id);

// The icon image of icon group `group_id` that best fits a square of
// `size_px` pixels (the system's choice among the group's images), as
// CreateIconFromResourceEx takes it; empty if the group or its image is
// missing.
std::vector<std::uint8_t> icon_image_for_size(std::uint16_t group_id, int size_px);

}  // namespace kelmoth::win32
