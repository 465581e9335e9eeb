// The icon and cursor decoder. Whatever the bytes, it returns a picture of 1
// to 256 pixels a side whose pixels are transparent (0) or opaque, or it
// raises an invalid-picture error; it never reads outside the bytes.
#include "scene/picture_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const kelmoth::PixelImage image = kelmoth::decode_icon(kelmoth::assets::Bytes(data, size), "fuzz");
        FUZZ_CHECK(image.width >= 1 && image.width <= 256 && image.height >= 1 && image.height <= 256);
        FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
        for (const std::uint32_t p : image.pixels) FUZZ_CHECK(p == 0 || (p >> 24) == 0xFF);
    } catch (const kelmoth::RaisedError& e) {
        FUZZ_CHECK(e.number == kelmoth::errors::kInvalidPicture && e.source == "fuzz");
    }
    return 0;
}
