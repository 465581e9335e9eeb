// Resources are looked up in the module that holds this code, so a test
// program with the resource table linked in reads its own table.
#include "win32/resource_lookup.h"

#include <windows.h>

namespace kelmoth::win32 {
namespace {

HMODULE own_module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&own_module), &module);
    return module;
}

// The bytes of resource (type, id) in the language the system picks; empty
// if there is none. Resource memory lives as long as the module: no freeing.
std::span<const std::uint8_t> resource_bytes(LPCWSTR type, int id) {
    if (id < 1 || id > 0xFFFF) return {};  // resource ids are 16-bit, 0 is none
    const HMODULE module = own_module();
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const auto* data = loaded == nullptr ? nullptr : static_cast<const std::uint8_t*>(LockResource(loaded));
    if (data == nullptr) return {};
    return {data, size};
}

}  // namespace

std::span<const std::uint8_t> custom_resource(int id) { return resource_bytes(L"CUSTOM", id); }

std::span<const std::uint8_t> icon_image_for_size(int group_id, int size_px) {
    const std::span<const std::uint8_t> group = resource_bytes(RT_GROUP_ICON, group_id);
    if (group.empty()) return {};
    // The call only reads the directory, though its parameter is not const.
    const int image_id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, size_px, size_px,
                                                     LR_DEFAULTCOLOR);
    return image_id == 0 ? std::span<const std::uint8_t>{} : resource_bytes(RT_ICON, image_id);
}

}  // namespace kelmoth::win32
