// The resource table over the files compiled into the program, for
// platforms whose program files carry no resource section of their own.
// (The Windows program reads its own: win32/resource_table.cpp.)
#include <array>

#include "assets/embedded_files.h"
#include "assets/resource_ids.h"
#include "assets/resources.h"

KELMOTH_EMBEDDED_FILE(start_sound)
KELMOTH_EMBEDDED_FILE(end_sound)
KELMOTH_EMBEDDED_FILE(version)

namespace kelmoth::assets {
namespace {

// Where the moon picture's two images lie inside its icon file: after the
// 6-byte header and two 16-byte entries come the 32 x 32 image (744 bytes)
// and the 16 x 16 image (296 bytes).
constexpr std::size_t kMoonLargeOffset = 38;
constexpr std::size_t kMoonLargeSize = 744;
constexpr std::size_t kMoonSmallOffset = kMoonLargeOffset + kMoonLargeSize;
constexpr std::size_t kMoonSmallSize = 296;

// Icon groups naming the moon's two images (layout in icon_group.cpp):
// 32 x 32 and 16 x 16, 16 colours, 1 plane, 4 bits per pixel.
constexpr std::uint8_t lo(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFFU); }
constexpr std::uint8_t hi(std::uint32_t v) { return static_cast<std::uint8_t>(v >> 8U); }
constexpr std::array<std::uint8_t, 36> moon_group(std::uint16_t large_id, std::uint16_t small_id) {
    return {0, 0, 1, 0, 2, 0,
            32, 32, 16, 0, 1, 0, 4, 0, lo(kMoonLargeSize), hi(kMoonLargeSize), 0, 0, lo(large_id), hi(large_id),
            16, 16, 16, 0, 1, 0, 4, 0, lo(kMoonSmallSize), hi(kMoonSmallSize), 0, 0, lo(small_id), hi(small_id),
            0, 0};
}
constexpr auto kMoonPointerGroup = moon_group(KELMOTH_MOON_POINTER_32, KELMOTH_MOON_POINTER_16);
constexpr auto kApplicationIconGroup = moon_group(KELMOTH_APPLICATION_ICON_32, KELMOTH_APPLICATION_ICON_16);

}  // namespace

std::span<const Resource> resource_table() {
    static const auto table = [] {
        const Bytes start_clip = KELMOTH_EMBEDDED_BYTES(start_sound);
        const Bytes end_clip = KELMOTH_EMBEDDED_BYTES(end_sound);
        const Bytes version_bytes = KELMOTH_EMBEDDED_BYTES(version);
        const Bytes moon_32 = moon_picture().subspan(kMoonLargeOffset, kMoonLargeSize);
        const Bytes moon_16 = moon_picture().subspan(kMoonSmallOffset, kMoonSmallSize);
        const Bytes moon_pointer_group = kMoonPointerGroup;
        const Bytes application_icon_group = kApplicationIconGroup;
#define KELMOTH_ROW(type, id, language, bytes) Resource{ResourceType::type, id, kLanguage##language, bytes},
        return std::to_array<Resource>({
#include "assets/resource_rows.def"
        });
#undef KELMOTH_ROW
    }();
    return table;
}

}  // namespace kelmoth::assets
