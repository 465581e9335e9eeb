// Icon files put together from icon groups, and the hot spot of a cursor
// file. Both read bytes that may be malformed and check every field first.
//
// An icon group's bytes, as the resource table holds them:
//   offset 0   u16 reserved (0), u16 type (1 = icon), u16 image count n
//   offset 6   n entries of 14 bytes: u8 width, u8 height, u8 colour count,
//              u8 reserved, u16 planes, u16 bits per pixel,
//              u32 image size in bytes, u16 icon image id
//   then zero bytes up to the next multiple of four, as resource data is
//   aligned; two entries give 6 + 28 + 2 = 36 bytes.
// An icon file has the same header, 16-byte entries whose last field is the
// image's file offset instead of its id, then the images one after another.
#include "assets/byte_reader.h"
#include "assets/resources.h"

#include <algorithm>

namespace kelmoth::assets {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kGroupEntry = 14;
constexpr std::size_t kFileEntry = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kTypeIcon = 1;
constexpr std::uint32_t kTypeCursor = 2;

std::size_t round_up_4(std::size_t n) { return (n + 3) / 4 * 4; }

// The image's own header must agree with the group entry that names it.
bool image_matches_entry(Bytes image, Bytes entry) {
    const auto size_of = [](std::uint32_t v) { return v == 0 ? 256U : v; };
    return image.size() >= kInfoHeaderSize && read_u32(image, 0) == kInfoHeaderSize &&
           read_u32(image, 4) == size_of(entry[0]) && read_u32(image, 8) == 2 * size_of(entry[1]) &&
           read_u16(image, 12) == 1 && read_u16(image, 14) == read_u16(entry, 6);
}

void put(std::vector<std::uint8_t>& out, std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Count of images when the directory header is one of `type`, else 0.
std::size_t directory_count(Bytes bytes, std::uint32_t type) {
    if (read_u16(bytes, 0) != 0U || read_u16(bytes, 2) != type) return 0;
    return read_u16(bytes, 4).value_or(0);
}

}  // namespace

std::vector<std::uint8_t> icon_file_from_group(Bytes group, std::span<const Resource> table) {
    const std::size_t count = directory_count(group, kTypeIcon);
    const std::size_t entries_end = kDirectoryHeader + kGroupEntry * count;
    if (count == 0 || group.size() != round_up_4(entries_end)) return {};
    if (std::any_of(group.begin() + static_cast<std::ptrdiff_t>(entries_end), group.end(),
                    [](std::uint8_t b) { return b != 0; })) {
        return {};
    }

    std::vector<Bytes> images;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes entry = group.subspan(kDirectoryHeader + kGroupEntry * i, kGroupEntry);
        const Resource* image = find_resource(table, ResourceType::Icon, static_cast<std::uint16_t>(*read_u16(entry, 12)));
        if (image == nullptr || read_u32(entry, 8) != image->bytes.size() || !image_matches_entry(image->bytes, entry)) {
            return {};
        }
        images.push_back(image->bytes);
    }

    std::vector<std::uint8_t> file;
    put(file, 0, 2);
    put(file, kTypeIcon, 2);
    put(file, static_cast<std::uint32_t>(count), 2);
    std::size_t offset = kDirectoryHeader + kFileEntry * count;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes entry = group.subspan(kDirectoryHeader + kGroupEntry * i, kGroupEntry);
        file.insert(file.end(), entry.begin(), entry.begin() + 12);
        put(file, static_cast<std::uint32_t>(offset), 4);
        offset += images[i].size();
    }
    for (const Bytes image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::vector<std::uint8_t> icon_file_from_group(std::uint16_t group_id) {
    const Resource* group = find_resource(ResourceType::IconGroup, group_id);
    if (group == nullptr) return {};
    return icon_file_from_group(group->bytes, resource_table());
}

std::optional<HotSpot> cursor_hot_spot(Bytes cursor_file) {
    const std::size_t count = directory_count(cursor_file, kTypeCursor);
    if (count == 0 || cursor_file.size() < kDirectoryHeader + kFileEntry * count) return std::nullopt;
    const std::uint32_t size = *read_u32(cursor_file, 14);
    const std::uint32_t offset = *read_u32(cursor_file, 18);
    if (offset < kDirectoryHeader + kFileEntry * count || offset > cursor_file.size() ||
        size > cursor_file.size() - offset) {
        return std::nullopt;
    }
    return HotSpot{static_cast<int>(*read_u16(cursor_file, 10)), static_cast<int>(*read_u16(cursor_file, 12))};
}

}  // namespace kelmoth::assets
