/*
 * Converts between RGBA pictures and JPEG files held in memory, using libjpeg. Both directions
 * follow the library's order of calls: error handler, create, source or destination, settings,
 * start, one row at a time, finish, destroy. Each row passes through a packed RGB buffer, so alpha
 * is dropped on writing and set to 255 on reading.
 */
#include "tools/assetgen/jpeg_codec.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>

namespace kelmoth::assetgen {
namespace {

constexpr int kQuality = 90;
constexpr int kDotsPerInch = 72;

// jpeg_mem_dest gets its buffer from malloc, so it has to go back through free, not delete.
struct MallocFree {
    void operator()(unsigned char* p) const { std::free(p); }
};

}  // namespace

std::vector<std::uint8_t> jpeg_file(const Image& image) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // Set before the create call, which may already report errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer of size 0 makes the library allocate one and enlarge it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads the input colour space set above and resets the other parameters, so the settings of
    // our own must come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    // Component 0 is brightness; at 2 x 2 against 1 x 1 for the colour components this gives
    // 4:2:0.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1;
    cinfo.X_density = kDotsPerInch;
    cinfo.Y_density = kDotsPerInch;
    cinfo.write_Adobe_marker = FALSE;
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    cinfo.dct_method = JDCT_ISLOW;

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            row[static_cast<std::size_t>(x) * 3] = p.r;
            row[static_cast<std::size_t>(x) * 3 + 1] = p.g;
            row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The pointer and size are final once compression has finished. Destroying cinfo does not free
    // the buffer; `owned` does, after the returned vector has copied it.
    std::unique_ptr<unsigned char, MallocFree> owned(buffer);
    return {buffer, buffer + size};
}

Image decode_jpeg(std::span<const std::uint8_t> file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which sets a default, and the start, which fixes the
    // output size used below.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Image image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(x) * 3;
            image.at(x, y) = {row[i], row[i + 1], row[i + 2], 255};
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace kelmoth::assetgen
