// JPEG: stb_image's decoder (Debian's libstb-dev, its JPEG part alone). It is
// the one decoder both toolchains have from Debian as source, and its integer
// arithmetic gives the same pixels on every processor.
//
// Icon and cursor files, as the assets hold them:
//   offset 0   u16 reserved (0), u16 type (1 = icon, 2 = cursor), u16 count
//   offset 6   16-byte entries; the first one's u32 at 14 and 18 give the
//              size and the file offset of the first image
//   the image: a 40-byte bitmap header (u32 size 40, i32 width, i32 height
//              twice the picture's, u16 planes 1, u16 bits per pixel,
//              u32 compression 0, ..., u32 palette length at 32), the palette
//              (4 bytes each: blue, green, red, unused), the colour rows, then
//              the 1-bit mask rows; rows bottom up, each padded to 4 bytes.
#include "scene/picture_files.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "assets/byte_reader.h"

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kelmoth {
namespace {

[[noreturn]] void refuse(const char* source, const std::string& why) {
    throw RaisedError(errors::kInvalidPicture, source, why);
}

constexpr std::size_t kBitmapHeader = 40;
constexpr int kLargestIcon = 256;

std::size_t row_bytes(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// The first image's bytes, checked to lie inside the file.
assets::Bytes first_image(assets::Bytes file, const char* source) {
    const auto type = assets::read_u16(file, 2);
    if (assets::read_u16(file, 0) != 0U || (type != 1U && type != 2U) || assets::read_u16(file, 4).value_or(0) == 0 ||
        !assets::read_u32(file, 18)) {
        refuse(source, "Not an icon or cursor file");
    }
    const std::uint32_t size = *assets::read_u32(file, 14);
    const std::uint32_t offset = *assets::read_u32(file, 18);
    if (offset > file.size() || size > file.size() - offset) refuse(source, "The picture is cut short");
    return file.subspan(offset, size);
}

bool bit_set(const std::uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1U; }

std::uint32_t palette_index(const std::uint8_t* row, int x, int bits) {
    switch (bits) {
        case 1: return bit_set(row, x) ? 1U : 0U;
        case 4: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0FU;
        default: return row[x];
    }
}

}  // namespace

PixelImage decode_jpeg(assets::Bytes jpeg_file, const char* source) {
    if (jpeg_file.size() > static_cast<std::size_t>(INT32_MAX)) refuse(source, "Not a JPEG picture");
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
        stbi_load_from_memory(jpeg_file.data(), static_cast<int>(jpeg_file.size()), &width, &height, &channels, 3),
        stbi_image_free);
    if (!rgb) {
        // The decoder says "outofmem" where an allocation failed: not the picture's fault.
        if (std::string_view(stbi_failure_reason()) == "outofmem") throw std::bad_alloc();
        refuse(source, std::string("Not a JPEG picture: ") + stbi_failure_reason());
    }
    PixelImage image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = rgb.get() + 3 * i;
        image.pixels[i] = 0xFF000000U | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return image;
}

PixelImage decode_icon(assets::Bytes icon_file, const char* source) {
    const assets::Bytes image = first_image(icon_file, source);
    const auto width = static_cast<std::int32_t>(assets::read_u32(image, 4).value_or(0));
    const auto twice_height = static_cast<std::int32_t>(assets::read_u32(image, 8).value_or(0));
    const auto bits = static_cast<int>(assets::read_u16(image, 14).value_or(0));
    if (assets::read_u32(image, 0) != kBitmapHeader || assets::read_u16(image, 12) != 1U ||
        assets::read_u32(image, 16) != 0U || !assets::read_u32(image, 32)) {
        refuse(source, "Not an uncompressed icon image");
    }
    if (width < 1 || width > kLargestIcon || twice_height < 2 || twice_height > 2 * kLargestIcon ||
        twice_height % 2 != 0) {
        refuse(source, "The icon's size is out of range");
    }
    if (bits != 1 && bits != 4 && bits != 8) refuse(source, "Only 1-, 4- and 8-bit icons are supported");
    const int height = twice_height / 2;
    const std::uint32_t largest_palette = 1U << bits;
    const std::uint32_t stated_palette = *assets::read_u32(image, 32);  // 0: as long as the bits allow
    const std::uint32_t palette_length = stated_palette == 0 ? largest_palette : stated_palette;
    if (palette_length > largest_palette) refuse(source, "The icon's palette is too long");

    const std::size_t palette_at = kBitmapHeader;
    const std::size_t colours_at = palette_at + 4 * std::size_t{palette_length};
    const std::size_t mask_at = colours_at + row_bytes(width, bits) * height;
    if (mask_at + row_bytes(width, 1) * height > image.size()) refuse(source, "The icon's image is cut short");

    PixelImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t stored_row = static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* colours = image.data() + colours_at + stored_row * row_bytes(width, bits);
        const std::uint8_t* mask = image.data() + mask_at + stored_row * row_bytes(width, 1);
        for (int x = 0; x < width; ++x) {
            if (bit_set(mask, x)) continue;  // transparent: stays 0
            const std::uint32_t index = palette_index(colours, x, bits);
            if (index >= palette_length) refuse(source, "The icon names a colour its palette lacks");
            const std::uint8_t* entry = image.data() + palette_at + 4 * std::size_t{index};
            picture.pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000U | (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[1]} << 8) | entry[0];
        }
    }
    return picture;
}

}  // namespace kelmoth
