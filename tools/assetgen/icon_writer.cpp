/*
 * Lays out palette images as Windows icon and cursor files. Each image is first turned into a body
 * of header, palette, colour rows and mask rows; then the directory is written with the bodies'
 * sizes and offsets, and the bodies follow in the same order. Icons and cursors differ in the
 * file's type number and in two fields of each directory entry. The conversion to RGBA is separate
 * and reads the same index and mask arrays.
 */
#include "tools/assetgen/icon_writer.h"

#include "tools/assetgen/byte_writer.h"

namespace kelmoth::assetgen {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kDirectoryEntrySize = 16;

// Rows are rounded up to whole 4-byte units: 32 pixels of 1 bit take 4 bytes, 33 take 8.
std::size_t row_stride(int width, int bits) { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }

// Packs one row of values of `bits` bits each, most significant first.
template <typename ValueOf>
void put_packed_row(ByteWriter& out, int width, int bits, ValueOf value_of) {
    std::vector<std::uint8_t> row(row_stride(width, bits), 0);
    for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        // At 4 bits, x = 3 is bit 12: byte 1, shift 0, the low half. Depths of 1, 4 and 8 divide a
        // byte evenly, so no value straddles two. A value must fit in `bits`, or it would spill
        // into its neighbour.
        const int shift = 8 - bits - bit % 8;
        row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(value_of(x) << shift);
    }
    out.append(row);
}

enum class FileKind : std::uint16_t { Icon = 1, Cursor = 2 };

void put_directory_entry(ByteWriter& out, const IconImage& image, FileKind kind, int hot_x, int hot_y,
                         std::uint32_t size, std::uint32_t offset) {
    // A side of 256 becomes 0 here, which is how the format writes 256.
    out.u8(static_cast<std::uint32_t>(image.width & 0xFF));
    out.u8(static_cast<std::uint32_t>(image.height & 0xFF));
    // 4 bits give 16 colours; the 256 of 8 bits do not fit in the byte, so 0 stands for them.
    out.u8(image.bits_per_pixel < 8 ? 1U << static_cast<unsigned>(image.bits_per_pixel) : 0U);
    out.u8(0);
    if (kind == FileKind::Icon) {
        out.u16(1);  // planes
        out.u16(static_cast<std::uint32_t>(image.bits_per_pixel));
    } else {
        out.u16(static_cast<std::uint32_t>(hot_x));
        out.u16(static_cast<std::uint32_t>(hot_y));
    }
    out.u32(size);
    out.u32(offset);
}

std::vector<std::uint8_t> file_of(const std::vector<IconImage>& images, FileKind kind, int hot_x, int hot_y) {
    std::vector<std::vector<std::uint8_t>> bodies;
    // The bodies come first because the directory, which precedes them in the file, needs their
    // sizes.
    for (const IconImage& image : images) bodies.push_back(icon_image_bytes(image));

    ByteWriter out;
    out.u16(0);
    out.u16(static_cast<std::uint32_t>(kind));
    out.u16(static_cast<std::uint32_t>(images.size()));
    // Offsets count from the start of the file: with two images the first body is at 6 + 2 * 16 =
    // 38.
    auto offset = static_cast<std::uint32_t>(kDirectorySize + kDirectoryEntrySize * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(bodies[i].size());
        put_directory_entry(out, images[i], kind, hot_x, hot_y, size, offset);
        offset += size;
    }
    for (const auto& body : bodies) out.append(body);
    return out.take();
}

}  // namespace

std::vector<std::uint8_t> icon_image_bytes(const IconImage& image) {
    const int bits = image.bits_per_pixel;
    const std::size_t colour_bytes = row_stride(image.width, bits) * static_cast<std::size_t>(image.height);
    const std::size_t mask_bytes = row_stride(image.width, 1) * static_cast<std::size_t>(image.height);

    ByteWriter out;
    out.u32(kInfoHeaderSize);
    out.i32(image.width);
    out.i32(image.height * 2);  // colour rows and mask rows together
    out.u16(1);
    out.u16(static_cast<std::uint32_t>(bits));
    out.u32(0);  // uncompressed
    out.u32(static_cast<std::uint32_t>(colour_bytes + mask_bytes));
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    // The colour count in the header is 0, which means a full table, so a short palette is filled
    // up with black.
    for (std::size_t i = 0; i < (std::size_t{1} << static_cast<unsigned>(bits)); ++i) {
        const Rgba c = i < image.palette.size() ? image.palette[i] : Rgba{};
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    const auto w = static_cast<std::size_t>(image.width);
    // The arrays hold the top row first and the format wants the bottom one first, so both loops
    // run backwards.
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        put_packed_row(out, image.width, bits, [&](int x) { return image.index[row + static_cast<std::size_t>(x)]; });
    }
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        put_packed_row(out, image.width, 1,
                       [&](int x) { return image.transparent[row + static_cast<std::size_t>(x)] ? 1 : 0; });
    }
    return out.take();
}

std::vector<std::uint8_t> icon_file(const std::vector<IconImage>& images) {
    return file_of(images, FileKind::Icon, 0, 0);
}

std::vector<std::uint8_t> cursor_file(const IconImage& image, int hot_x, int hot_y) {
    return file_of({image}, FileKind::Cursor, hot_x, hot_y);
}

Image to_rgba(const IconImage& image) {
    Image out(image.width, image.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = image.palette[image.index[i]];
        // Alpha comes from the mask alone; whatever alpha the palette entry has is replaced.
        out.pixels[i].a = image.transparent[i] ? 0 : 255;
    }
    return out;
}

}  // namespace kelmoth::assetgen
