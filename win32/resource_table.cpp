// The resource table of the Windows program: its rows (the same list as on
// every platform) read from the program file's own resource section, where
// Windows maps them with the program, so no byte is carried twice.
// Resources are looked up in the module that holds this code, so a test
// program with the resource section linked in reads its own.
#include "win32/resource_table.h"

#include <array>

#include "assets/resource_ids.h"

namespace kelmoth::win32 {

LPCWSTR resource_type(assets::ResourceType type) {
    switch (type) {
        case assets::ResourceType::Custom: return L"CUSTOM";
        case assets::ResourceType::Icon: return RT_ICON;
        case assets::ResourceType::IconGroup: return RT_GROUP_ICON;
        case assets::ResourceType::Version: return RT_VERSION;
    }
    return nullptr;
}

}  // namespace kelmoth::win32

namespace kelmoth::assets {
namespace {

HMODULE own_module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&own_module), &module);
    return module;
}

// The bytes of the resource in exactly that language; empty if there is
// none. Resource memory lives as long as the module: no freeing.
Bytes module_resource(ResourceType type, std::uint16_t id, std::uint16_t language) {
    const HMODULE module = own_module();
    const HRSRC found = FindResourceExW(module, win32::resource_type(type), MAKEINTRESOURCEW(id), language);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const auto* data = loaded == nullptr ? nullptr : static_cast<const std::uint8_t*>(LockResource(loaded));
    if (data == nullptr) return {};
    return {data, SizeofResource(module, found)};
}

}  // namespace

std::span<const Resource> resource_table() {
#define KELMOTH_ROW(type, id, language, bytes)                 \
    Resource{ResourceType::type, id, kLanguage##language,      \
             module_resource(ResourceType::type, id, kLanguage##language)},
    static const auto table = std::to_array<Resource>({
#include "assets/resource_rows.def"
    });
#undef KELMOTH_ROW
    return table;
}

}  // namespace kelmoth::assets
