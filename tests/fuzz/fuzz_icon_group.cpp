// Icon files put together from icon groups, over the program's own resource
// table or over a table made from the input.
//
// Input: u8 mode (odd: the table is read from the input, after the group),
// u16 group length, the group's bytes, then the table's rows (fuzz_input.h).
// Whatever the bytes, the result is empty or a well-formed icon file: a
// directory naming the group's images, each one laid out after it, back to
// back, with the bytes of the icon resource the group names.
#include "tests/fuzz/fuzz_input.h"

#include <algorithm>

namespace {

using kelmoth::assets::Bytes;
using kelmoth::fuzz::le;

void check_icon_file(Bytes file, Bytes group, std::span<const kelmoth::assets::Resource> table) {
    FUZZ_CHECK(file.size() >= 6 && le(file, 0, 2) == 0 && le(file, 2, 2) == 1);
    const std::size_t count = le(file, 4, 2);
    FUZZ_CHECK(count > 0 && group.size() >= 6 + 14 * count && le(group, 4, 2) == count);
    std::size_t next_image = 6 + 16 * count;
    FUZZ_CHECK(file.size() >= next_image);
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes entry = file.subspan(6 + 16 * i, 16);
        const Bytes named = group.subspan(6 + 14 * i, 14);
        FUZZ_CHECK(std::equal(entry.begin(), entry.begin() + 12, named.begin()));
        const auto* image = kelmoth::assets::find_resource(
            table, kelmoth::assets::ResourceType::Icon, static_cast<std::uint16_t>(le(named, 12, 2)));
        FUZZ_CHECK(image != nullptr);
        const std::size_t size = le(entry, 8, 4), offset = le(entry, 12, 4);
        FUZZ_CHECK(offset == next_image && size == image->bytes.size() && size <= file.size() - offset);
        FUZZ_CHECK(std::equal(image->bytes.begin(), image->bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset)));
        next_image += size;
    }
    FUZZ_CHECK(next_image == file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmoth::fuzz::FuzzInput input(data, size);
    const bool own_table = (input.u8() & 1) != 0;
    const Bytes group = input.bytes(input.u16());
    const std::vector<kelmoth::assets::Resource> read = kelmoth::fuzz::read_table(input);
    const std::span<const kelmoth::assets::Resource> table =
        own_table ? std::span<const kelmoth::assets::Resource>(read) : kelmoth::assets::resource_table();

    const std::vector<std::uint8_t> file = kelmoth::assets::icon_file_from_group(group, table);
    if (!file.empty()) check_icon_file(file, group, table);
    return 0;
}
