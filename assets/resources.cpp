// The compiled-in asset files and the resource table over them.
#include "assets/resources.h"

#include <algorithm>
#include <array>

// Defined in embedded_assets.S: each file's first byte and its size.
#define KELMOTH_EMBEDDED(name)                                  \
    extern "C" const std::uint8_t kelmoth_asset_##name[];       \
    extern "C" const std::uint32_t kelmoth_asset_##name##_size;
KELMOTH_EMBEDDED(background)
KELMOTH_EMBEDDED(quit)
KELMOTH_EMBEDDED(hand)
KELMOTH_EMBEDDED(moon)
KELMOTH_EMBEDDED(start_sound)
KELMOTH_EMBEDDED(end_sound)
KELMOTH_EMBEDDED(version)
#undef KELMOTH_EMBEDDED

namespace kelmoth::assets {
namespace {

#define KELMOTH_BYTES(name) Bytes(kelmoth_asset_##name, kelmoth_asset_##name##_size)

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
constexpr auto kMoonPointerGroup = moon_group(1, 2);
constexpr auto kApplicationIconGroup = moon_group(30001, 30002);

}  // namespace

Bytes background_picture() { return KELMOTH_BYTES(background); }
Bytes quit_picture() { return KELMOTH_BYTES(quit); }
Bytes hand_pointer() { return KELMOTH_BYTES(hand); }
Bytes moon_picture() { return KELMOTH_BYTES(moon); }

std::span<const Resource> resource_table() {
    static const std::array<Resource, 9> table = [] {
        const Bytes moon = moon_picture();
        const Bytes large = moon.subspan(kMoonLargeOffset, kMoonLargeSize);
        const Bytes small = moon.subspan(kMoonSmallOffset, kMoonSmallSize);
        return std::array<Resource, 9>{{
            {ResourceType::Custom, 101, kLanguageItalian, KELMOTH_BYTES(start_sound)},
            {ResourceType::Custom, 102, kLanguageItalian, KELMOTH_BYTES(end_sound)},
            {ResourceType::IconGroup, 101, kLanguageItalian, kMoonPointerGroup},
            {ResourceType::Icon, 1, kLanguageItalian, large},
            {ResourceType::Icon, 2, kLanguageItalian, small},
            {ResourceType::IconGroup, 1, kLanguageNeutral, kApplicationIconGroup},
            {ResourceType::Icon, 30001, kLanguageNeutral, large},
            {ResourceType::Icon, 30002, kLanguageNeutral, small},
            {ResourceType::Version, 1, kLanguageItalian, KELMOTH_BYTES(version)},
        }};
    }();
    return table;
}

const Resource* find_resource(ResourceType type, std::uint16_t id) {
    return find_resource(resource_table(), type, id);
}

const Resource* find_resource(std::span<const Resource> table, ResourceType type, std::uint16_t id) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const Resource& r) { return r.type == type && r.id == id; });
    return it == table.end() ? nullptr : &*it;
}

const VersionRecord& version_record() {
    static constexpr VersionRecord record{
        {1, 0, 0, 0}, {1, 0, 0, 0}, "Zarvane", "Zarvane", "Zarvane", "Kelmoth", "Kelmoth.exe", "1.00", "1.00"};
    return record;
}

}  // namespace kelmoth::assets
