// The program's own resources as the running module holds them: every row of
// the resource table with its type, id, language and bytes, and the lookups
// the platform makes (sound clips by id, an icon group's best-fitting image).
#include "win32/resource_lookup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assets/resources.h"

namespace kelmoth::win32 {
namespace {

using assets::ResourceType;

std::vector<std::uint8_t> bytes_of(assets::Bytes bytes) { return {bytes.begin(), bytes.end()}; }

LPCWSTR win32_type(ResourceType type) {
    switch (type) {
        case ResourceType::Custom: return L"CUSTOM";
        case ResourceType::Icon: return RT_ICON;
        case ResourceType::IconGroup: return RT_GROUP_ICON;
        case ResourceType::Version: return RT_VERSION;
    }
    return nullptr;
}

// The module's resource of exactly this type, id and language, or nullopt.
std::optional<std::vector<std::uint8_t>> module_resource(LPCWSTR type, std::uint16_t id, std::uint16_t language) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (found == nullptr) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<std::uint8_t>(data, data + SizeofResource(module, found));
}

// Every language the module holds resource (type, id) in. (A lookup in the
// neutral language falls back to any other, so it cannot tell.)
std::vector<std::uint16_t> languages_of(LPCWSTR type, std::uint16_t id) {
    std::vector<std::uint16_t> languages;
    EnumResourceLanguagesW(
        GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(id),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) -> BOOL {
            reinterpret_cast<std::vector<std::uint16_t>*>(found)->push_back(language);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

TEST(ResourceTableInTheProgram, HoldsEveryRowByteForByteInItsLanguage) {
    for (const assets::Resource& row : assets::resource_table()) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(row.type)) + " id " + std::to_string(row.id));
        const auto held = module_resource(win32_type(row.type), row.id, row.language);
        ASSERT_TRUE(held.has_value()) << "missing in language " << row.language;
        EXPECT_EQ(*held, bytes_of(row.bytes));
        EXPECT_EQ(languages_of(win32_type(row.type), row.id), std::vector<std::uint16_t>{row.language});
    }
}

TEST(CustomResource, GivesTheWholeSoundClipById) {
    const struct {
        std::uint16_t id;
        std::size_t size;
    } clips[] = {{101, 42464}, {102, 17768}};
    for (const auto& clip : clips) {
        SCOPED_TRACE("CUSTOM " + std::to_string(clip.id));
        const std::vector<std::uint8_t> bytes = bytes_of(custom_resource(clip.id));
        ASSERT_EQ(bytes.size(), clip.size);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(bytes, bytes_of(assets::find_resource(ResourceType::Custom, clip.id)->bytes));
    }
}

TEST(CustomResource, IsEmptyForAnIdOfNoCustomResource) {
    for (const int id : {100, 103, 1, 30001, 0, -101, 65637}) {
        EXPECT_TRUE(custom_resource(id).empty()) << "CUSTOM " << id;
    }
}

TEST(IconImageForSize, PicksTheGroupsImageThatFitsTheSize) {
    const struct {
        std::uint16_t group;
        int size;
        std::uint16_t image;
        std::size_t bytes;
    } cases[] = {{101, 32, 1, 744}, {101, 16, 2, 296}, {101, 64, 1, 744},
                 {1, 32, 30001, 744}, {1, 16, 30002, 296}};
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " at " + std::to_string(c.size) + " px");
        const std::vector<std::uint8_t> image = bytes_of(icon_image_for_size(c.group, c.size));
        ASSERT_EQ(image.size(), c.bytes);
        EXPECT_EQ(image, bytes_of(assets::find_resource(ResourceType::Icon, c.image)->bytes));
    }
}

TEST(IconImageForSize, IsEmptyWithoutSuchAGroup) {
    for (const int id : {2, 102, 30001, 0, 65637}) {
        EXPECT_TRUE(icon_image_for_size(id, 32).empty()) << "group " << id;
    }
}

}  // namespace
}  // namespace kelmoth::win32
