// The hot spot of a cursor file image. Whatever the bytes, it is nullopt or
// the first entry's hot spot, found in a cursor directory whose first image
// lies after the directory and inside the file.
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelmoth::fuzz::le;
    const kelmoth::assets::Bytes file(data, size);
    const auto hot_spot = kelmoth::assets::cursor_hot_spot(file);
    if (!hot_spot) return 0;
    FUZZ_CHECK(size >= 22 && le(file, 0, 2) == 0 && le(file, 2, 2) == 2);
    const std::size_t count = le(file, 4, 2);
    const std::size_t image_size = le(file, 14, 4), image_offset = le(file, 18, 4);
    FUZZ_CHECK(count > 0 && size >= 6 + 16 * count);
    FUZZ_CHECK(image_offset >= 6 + 16 * count && image_offset <= size && image_size <= size - image_offset);
    FUZZ_CHECK(hot_spot->x == static_cast<int>(le(file, 10, 2)) && hot_spot->y == static_cast<int>(le(file, 12, 2)));
    return 0;
}
