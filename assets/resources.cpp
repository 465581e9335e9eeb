// The compiled-in design pictures, and the lookups in the resource table.
#include "assets/resources.h"

#include <algorithm>

#include "assets/embedded_files.h"

// Kept outside the namespace because the accessors' macro names these symbols from global scope or
// below.
KELMOTH_EMBEDDED_FILE(background)
KELMOTH_EMBEDDED_FILE(quit)
KELMOTH_EMBEDDED_FILE(hand)
KELMOTH_EMBEDDED_FILE(moon)

namespace kelmoth::assets {

Bytes background_picture() { return KELMOTH_EMBEDDED_BYTES(background); }
Bytes quit_picture() { return KELMOTH_EMBEDDED_BYTES(quit); }
Bytes hand_pointer() { return KELMOTH_EMBEDDED_BYTES(hand); }
Bytes moon_picture() { return KELMOTH_EMBEDDED_BYTES(moon); }

const Resource* find_resource(ResourceType type, std::uint16_t id) {
    return find_resource(resource_table(), type, id);
}

const Resource* find_resource(std::span<const Resource> table, ResourceType type, std::uint16_t id) {
    // The first row matching type and id wins; language is not compared, so a later row differing
    // only in language is never returned.
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const Resource& r) { return r.type == type && r.id == id; });
    // The pointer refers to the caller's table storage and is valid only as long as that is.
    return it == table.end() ? nullptr : &*it;
}

const VersionRecord& version_record() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr VersionRecord record{
        {1, 0, 0, 0}, {1, 0, 0, 0}, "Zarvane", "Zarvane", "Zarvane", "Kelmoth", "Kelmoth.exe", "1.00", "1.00"};
    return record;
}

}  // namespace kelmoth::assets
