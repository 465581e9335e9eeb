// Both pointers are made by CreateIconFromResourceEx from an image in the
// resource format of a cursor: two WORDs of hot spot, then the image as the
// file holds it. Whether the system scales the hot spot along with the
// picture is not something to count on, so the hot spot is set afterwards
// from the bitmaps the system made.
#include "win32/pointers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "assets/byte_reader.h"
#include "core/services.h"
#include "program/screen_fit.h"
#include "win32/resource_lookup.h"

namespace kelmoth::win32 {
namespace {

constexpr int kNaturalSize = 32;
constexpr DWORD kResourceFormat = 0x00030000;  // the format version every image since Windows 3 has

[[noreturn]] void fail(const char* source, const std::string& description) {
    throw RaisedError(errors::kOperationFailed, source, description);
}

// The image with its (unscaled) hot spot in front, as a cursor resource.
std::vector<std::uint8_t> cursor_resource(assets::Bytes image, int hot_x, int hot_y) {
    std::vector<std::uint8_t> bytes(4 + image.size());
    for (const auto& [at, v] : {std::pair{0, hot_x}, std::pair{2, hot_y}}) {
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::copy(image.begin(), image.end(), bytes.begin() + 4);
    return bytes;
}

// A cursor `size` pixels square from a cursor resource, its hot spot
// (hot_x, hot_y) in pixels of that size.
CursorHandle make_cursor(std::vector<std::uint8_t> resource, int size, int hot_x, int hot_y, const char* source) {
    const CursorHandle made(reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(
        resource.data(), static_cast<DWORD>(resource.size()), FALSE, kResourceFormat, size, size, LR_DEFAULTCOLOR)));
    if (made.get() == nullptr) fail(source, "The system did not accept the pointer picture");

    ICONINFO info{};
    if (!GetIconInfo(made.get(), &info)) fail(source, "The pointer's bitmaps could not be read");
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(hot_x);
    info.yHotspot = static_cast<DWORD>(hot_y);
    CursorHandle placed(reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)));
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (placed.get() == nullptr) fail(source, "The pointer could not be made");
    return placed;
}

}  // namespace

int pointer_size(double scale) { return scaled_length(kNaturalSize, scale); }

CursorHandle cursor_from_file(assets::Bytes cursor_file, double scale) {
    const char* source = "cursor_from_file";
    const auto hot_spot = assets::cursor_hot_spot(cursor_file);
    if (!hot_spot) fail(source, "Not a cursor file");
    // The first directory entry's image size and file offset, checked above.
    const std::uint32_t size = *assets::read_u32(cursor_file, 14);
    const std::uint32_t offset = *assets::read_u32(cursor_file, 18);
    return make_cursor(cursor_resource(cursor_file.subspan(offset, size), hot_spot->x, hot_spot->y),
                       pointer_size(scale), scaled_length(hot_spot->x, scale), scaled_length(hot_spot->y, scale), source);
}

CursorHandle cursor_from_icon_group(int group_id, double scale) {
    const char* source = "cursor_from_icon_group";
    const int size = pointer_size(scale);
    const assets::Bytes image = icon_image_for_size(group_id, size);
    if (image.empty()) return {};
    return make_cursor(cursor_resource(image, kNaturalSize / 2, kNaturalSize / 2), size, size / 2, size / 2, source);
}

}  // namespace kelmoth::win32
