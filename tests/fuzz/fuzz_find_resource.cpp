// Resource look-up by type and id, in the program's table and in tables made
// from the input; and the icon groups of the program's own table.
//
// Input: u16 type (any value), u16 id, then the rows of a table (fuzz_input.h).
// The answer is the first row of that type and id, or nullptr when there is
// none; the program's table answers for its two icon groups, 1 and 101, with
// an icon file, and for no other id.
#include "tests/fuzz/fuzz_input.h"

#include <algorithm>

namespace {

using kelmoth::assets::Resource;
using kelmoth::assets::ResourceType;

void check_lookup(std::span<const Resource> table, ResourceType type, std::uint16_t id) {
    const Resource* found = kelmoth::assets::find_resource(table, type, id);
    const auto first = std::find_if(table.begin(), table.end(),
                                    [&](const Resource& r) { return r.type == type && r.id == id; });
    FUZZ_CHECK(found == (first == table.end() ? nullptr : &*first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmoth::fuzz::FuzzInput input(data, size);
    const auto type = static_cast<ResourceType>(input.u16());
    const std::uint16_t id = input.u16();
    const std::vector<Resource> table = kelmoth::fuzz::read_table(input);

    check_lookup(table, type, id);
    check_lookup(kelmoth::assets::resource_table(), type, id);
    FUZZ_CHECK(kelmoth::assets::find_resource(type, id) ==
               kelmoth::assets::find_resource(kelmoth::assets::resource_table(), type, id));

    const bool icon_group = id == 1 || id == 101;
    FUZZ_CHECK(kelmoth::assets::icon_file_from_group(id).empty() != icon_group);
    return 0;
}
