// The pictures, pointers, sounds and version record compiled into the program,
// and the resource table that names them by type and id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelmoth::assets {

using Bytes = std::span<const std::uint8_t>;

// Pictures carried by the window designs, each a whole file image.
Bytes background_picture();  // JPEG, 800 x 600
Bytes quit_picture();        // icon, one 32 x 32 8-bit image with mask
Bytes hand_pointer();        // cursor, one 32 x 32 1-bit image, hot spot (5, 0)
Bytes moon_picture();        // icon, 32 x 32 and 16 x 16, 4-bit

enum class ResourceType : std::uint16_t { Custom, Icon, IconGroup, Version };

constexpr std::uint16_t kLanguageNeutral = 0x0000;
constexpr std::uint16_t kLanguageItalian = 0x0410;

struct Resource {
    ResourceType type;
    std::uint16_t id;
    std::uint16_t language;
    Bytes bytes;
};

// Every row of the resource table, in the table's order.
std::span<const Resource> resource_table();
// The resource of that type and id, or nullptr.
const Resource* find_resource(ResourceType type, std::uint16_t id);
// The same within another table.
const Resource* find_resource(std::span<const Resource> table, ResourceType type, std::uint16_t id);

// An icon file image put together from icon group `group_id` and the icon
// images it names; empty if the group or one of its images is missing or
// malformed.
std::vector<std::uint8_t> icon_file_from_group(std::uint16_t group_id);
// The same for the bytes of an icon group whose images are looked up in
// `table`; empty on any malformation. Safe on untrusted bytes.
std::vector<std::uint8_t> icon_file_from_group(Bytes group, std::span<const Resource> table);

struct HotSpot {
    int x;
    int y;
};
// The hot spot a cursor file image stores for its first image; nullopt if the
// bytes are not a cursor file.
std::optional<HotSpot> cursor_hot_spot(Bytes cursor_file);

// The version record's numbers and name entries.
struct VersionRecord {
    std::uint16_t file_version[4];
    std::uint16_t product_version[4];
    std::string_view product_name, file_description, comments, internal_name,
        original_filename, file_version_text, product_version_text;
};
const VersionRecord& version_record();

}  // namespace kelmoth::assets
