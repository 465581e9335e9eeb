// The resource table of the Windows program: read from the program file's
// own resource section, every row there in its language, and nothing else.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "win32/resource_table.h"

namespace kelmoth::win32 {
namespace {

using assets::ResourceType;

std::vector<std::uint8_t> bytes_of(assets::Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// The module's resource of exactly this type, id and language, or nullopt.
std::optional<std::vector<std::uint8_t>> module_resource(LPCWSTR type, std::uint16_t id, std::uint16_t language) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (found == nullptr) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<std::uint8_t>(data, data + SizeofResource(module, found));
}

// Where the module holds that resource, or nullptr.
const std::uint8_t* held_address(LPCWSTR type, std::uint16_t id, std::uint16_t language) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    return found ? static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found))) : nullptr;
}

// How many resources the module holds, in all types, names and languages,
// its manifest aside.
std::size_t resources_in_module() {
    std::size_t count = 0;
    EnumResourceTypesW(
        GetModuleHandleW(nullptr),
        [](HMODULE module, LPWSTR type, LONG_PTR counted) -> BOOL {
            if (type == RT_MANIFEST) return TRUE;  // Windows' own reading, not one of the program's
            return EnumResourceNamesW(
                module, type,
                [](HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR counted) -> BOOL {
                    return EnumResourceLanguagesW(
                        module, type, name,
                        [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR counted) -> BOOL {
                            ++*reinterpret_cast<std::size_t*>(counted);
                            return TRUE;
                        },
                        counted);
                },
                counted);
        },
        reinterpret_cast<LONG_PTR>(&count));
    return count;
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

// Every row of the table in the program file, in its one language, and
// nothing else there but the manifest. (The same table's contents are checked on every
// platform by tests/assets/resource_table_test.cpp.)
TEST(ResourceTableInTheProgram, IsTheProgramFilesOwnResourceSection) {
    std::size_t rows = 0;
    for (const assets::Resource& row : assets::resource_table()) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(row.type)) + " id " + std::to_string(row.id));
        const auto held = module_resource(resource_type(row.type), row.id, row.language);
        ASSERT_TRUE(held.has_value()) << "missing in language " << row.language;
        EXPECT_EQ(*held, bytes_of(row.bytes));
        EXPECT_EQ(static_cast<const void*>(held_address(resource_type(row.type), row.id, row.language)),
                  static_cast<const void*>(row.bytes.data()))
            << "the row reads the program file's own copy";
        EXPECT_EQ(languages_of(resource_type(row.type), row.id), std::vector<std::uint16_t>{row.language});
        ++rows;
    }
    EXPECT_EQ(rows, 9U);
    EXPECT_EQ(resources_in_module(), rows) << "a resource in the program file that the table does not name";
}

}  // namespace
}  // namespace kelmoth::win32
