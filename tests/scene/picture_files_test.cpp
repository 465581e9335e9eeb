// The decoders every platform shows the design pictures with: the background
// JPEG, and the icon and cursor files with their masks.
#include "scene/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "tests/assets/dib_reader.h"

namespace kelmoth {
namespace {

std::uint32_t alpha(std::uint32_t p) { return p >> 24; }
std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFFU; }
std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFFU; }
std::uint32_t blue(std::uint32_t p) { return p & 0xFFU; }
// Rows lie top to bottom without gaps, so (x, y) is at y * width + x; y is widened first so that
// the product is formed in size_t.
std::uint32_t at(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

// Takes its own copy because nth_element reorders the values. The list must not be empty; with an
// even count the upper of the two middle values is returned, so 1, 2, 3, 4 gives 3.
std::uint32_t median(std::vector<std::uint32_t> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

TEST(DecodeJpeg, TheBackgroundIsAnOpaqueNavySkyOverBlackMountains) {
    const PixelImage sky = decode_jpeg(assets::background_picture(), "PicGrande");
    ASSERT_EQ(sky.width, 800);
    ASSERT_EQ(sky.height, 600);
    EXPECT_TRUE(std::all_of(sky.pixels.begin(), sky.pixels.end(), [](std::uint32_t p) { return alpha(p) == 255; }));

    // The top rows: stars are few, so the median is the sky's own colour.
    std::vector<std::uint32_t> reds, greens, blues;
    // 100 rows of 800 pixels give 80,000 samples a channel; a median, unlike a mean, is not pulled
    // up by a few bright stars.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 800; ++x) {
            reds.push_back(red(at(sky, x, y)));
            greens.push_back(green(at(sky, x, y)));
            blues.push_back(blue(at(sky, x, y)));
        }
    }
    // EXPECT_NEAR compares as doubles, so an unsigned median below the target, or a target of 0,
    // cannot wrap round. The margin of 4 leaves room for JPEG's lossy rounding.
    EXPECT_NEAR(median(reds), 1, 4);
    EXPECT_NEAR(median(greens), 0, 4);
    EXPECT_NEAR(median(blues), 102, 4);

    for (int x = 0; x < 800; ++x) {
        const std::uint32_t p = at(sky, x, 599);
        // The largest channel bounds all three, so a strong tint fails as surely as a bright grey.
        EXPECT_LE(std::max({red(p), green(p), blue(p)}), 8U) << "bottom row at " << x;
    }
}

TEST(DecodeIcon, EveryPixelIsTheImagesColourOrTransparentWhereTheMaskIsSet) {
    const struct {
        const char* name;
        assets::Bytes file;
    } pictures[] = {{"quit picture (8 bits)", assets::quit_picture()},
                    {"moon picture (4 bits)", assets::moon_picture()},
                    {"hand pointer (1 bit)", assets::hand_pointer()}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        // The expected pixels come from the test's own palette reader rather than from
        // decode_icon, so the two readings of the same bytes check each other.
        const assets::testing::PaletteImage stored = assets::testing::palette_image(picture.file, 0);
        const PixelImage decoded = decode_icon(picture.file, "Image2");
        ASSERT_EQ(decoded.width, 32);
        ASSERT_EQ(decoded.height, 32);
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The | binds tighter than ?:, so only an unmasked pixel gets the full alpha. A
                // masked one must be 0 throughout, with no colour left under its zero alpha.
                const std::uint32_t expected = stored.transparent(x, y) ? 0U : 0xFF000000U | stored.colour(x, y);
                ASSERT_EQ(at(decoded, x, y), expected) << "at " << x << "," << y;
                opaque += alpha(at(decoded, x, y)) == 255 ? 1 : 0;
            }
        }
        // Without this count, a picture that both readers took as wholly transparent would pass
        // the comparison above.
        EXPECT_GT(opaque, 100) << "the picture is more than its mask";
        EXPECT_EQ(alpha(at(decoded, 31, 31)), 0U) << "the bottom right corner is transparent";
    }
}

// A one-image icon file: a bitmap header, `palette` entries, then the colour
// and mask rows as given (bottom row first, already padded).
std::vector<std::uint8_t> icon_file(int width, int height, int bits, std::vector<std::uint32_t> palette,
                                    const std::vector<std::uint8_t>& rows, std::uint32_t compression = 0) {
    std::vector<std::uint8_t> bytes;
    // Writes the low byte first, as icon files store numbers: put(40, 4) gives 0x28, 0, 0, 0. Bits
    // above the requested width are dropped, so a picture width of 257 becomes 1 in the
    // directory's one-byte field while the bitmap header still says 257.
    const auto put = [&bytes](std::uint32_t v, int width_in_bytes) {
        for (int i = 0; i < width_in_bytes; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The directory entry counts header, palette and rows together: the 2 x 2 icon below with
    // three colours has 40 + 12 + 16 = 68 bytes.
    const std::uint32_t image_size = 40 + 4 * static_cast<std::uint32_t>(palette.size()) +
                                     static_cast<std::uint32_t>(rows.size());
    put(0, 2), put(1, 2), put(1, 2);                                  // icon directory, one image
    // The last value is the offset of the bitmap header: 6 bytes of directory plus this 16-byte
    // entry make 22.
    put(width, 1), put(height, 1), put(0, 1), put(0, 1), put(1, 2), put(bits, 2), put(image_size, 4), put(22, 4);
    // The header's height counts colour and mask rows together, hence the doubling: a picture 2
    // pixels high says 4.
    put(40, 4), put(width, 4), put(2 * height, 4), put(1, 2), put(bits, 2), put(compression, 4);
    // The palette's length is written out rather than left at 0, which would mean the full count
    // for the bit depth; that lets a case declare three colours at 1 bit, or just one.
    put(0, 4), put(0, 4), put(0, 4), put(static_cast<std::uint32_t>(palette.size()), 4), put(0, 4);
    for (const std::uint32_t colour : palette) put(colour, 4);       // 0x00RRGGBB is blue, green, red, 0
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

TEST(DecodeIcon, ReadsRowsBottomUpAndLeavesMaskedPixelsTransparent) {
    // 2 x 2, 4 bits: the bottom row is indices 1, 2; the top row 0, 1 with
    // its right pixel masked.
    const std::vector<std::uint8_t> rows = {0x12, 0, 0, 0, 0x01, 0, 0, 0,   // colour rows, bottom first
                                            0x00, 0, 0, 0, 0x40, 0, 0, 0};  // mask rows, bottom first
    // The high half of a byte is the left pixel, so 0x12 is red then green, and each row is padded
    // to 4 bytes. In the top mask row 0x40 is binary 0100 0000, which sets the bit for x = 1 only;
    // that pixel's index 1 would otherwise be red.
    const PixelImage image = decode_icon(icon_file(2, 2, 4, {0x000000, 0xFF0000, 0x00FF00}, rows), "Image3");
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF000000U, 0U, 0xFFFF0000U, 0xFF00FF00U}));
}

// Each refusal is an invalid picture and names the control it was for.
void expect_refused(const std::string& name, const char* source, const std::function<void()>& decode) {
    // Only RaisedError is caught; an exception of another type leaves this function and the
    // caller's loop, so the remaining cases don't run.
    try {
        decode();
        // ADD_FAILURE records the failure and lets the loop go on to the next case.
        ADD_FAILURE() << name << ": no error";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number, errors::kInvalidPicture) << name;
        EXPECT_EQ(e.source, source) << name;
    }
}

TEST(Decoders, RefuseBytesOfAnotherFormatOrOutsideWhatTheyRead) {
    const std::vector<std::uint8_t> garbage(2000, 0xA5);
    // Even a single pixel takes a full 4-byte row, once for the colour and once for the mask.
    const std::vector<std::uint8_t> one_pixel = {0x00, 0, 0, 0, 0x00, 0, 0, 0};  // 1 x 1, 1 bit, opaque
    const std::vector<std::uint32_t> two_colours = {0x000000, 0xFFFFFF};
    // The lambdas hold the byte lists above by reference, so those must outlive this table.
    // Cutting at 22 bytes leaves the directory with no bitmap header behind it, and in the case of
    // the lacking colour 0x80 picks index 1 from a palette of one.
    const struct {
        const char* name;
        std::function<PixelImage()> decode;
    } cases[] = {
        {"icon as JPEG", [] { return decode_jpeg(assets::moon_picture(), "Image3"); }},
        {"garbage as JPEG", [&] { return decode_jpeg(garbage, "Image3"); }},
        {"JPEG cut short", [] { return decode_jpeg(assets::background_picture().first(600), "Image3"); }},
        {"JPEG as icon", [] { return decode_icon(assets::background_picture(), "Image3"); }},
        {"garbage as icon", [&] { return decode_icon(garbage, "Image3"); }},
        {"icon cut short", [] { return decode_icon(assets::quit_picture().first(1000), "Image3"); }},
        {"the directory alone", [] { return decode_icon(assets::quit_picture().first(22), "Image3"); }},
        {"24 bits a pixel", [&] { return decode_icon(icon_file(1, 1, 24, {}, {0, 0, 0, 0, 0, 0, 0, 0}), "Image3"); }},
        {"compressed", [&] { return decode_icon(icon_file(1, 1, 1, two_colours, one_pixel, 1), "Image3"); }},
        {"257 pixels wide", [&] { return decode_icon(icon_file(257, 1, 1, two_colours, one_pixel), "Image3"); }},
        {"no rows", [&] { return decode_icon(icon_file(1, 0, 1, two_colours, {}), "Image3"); }},
        {"palette longer than the bits allow",
         [&] { return decode_icon(icon_file(1, 1, 1, {0, 0, 0}, one_pixel), "Image3"); }},
        {"a colour the palette lacks",
         [&] { return decode_icon(icon_file(1, 1, 1, {0}, {0x80, 0, 0, 0, 0x00, 0, 0, 0}), "Image3"); }},
        {"mask rows missing", [&] { return decode_icon(icon_file(1, 1, 1, two_colours, {0, 0, 0, 0}), "Image3"); }},
    };
    for (const auto& c : cases) expect_refused(c.name, "Image3", c.decode);
    // Colour bit 0 picks black and mask bit 0 keeps it opaque. Its success shows that icon_file's
    // output is not refused as such.
    EXPECT_EQ(decode_icon(icon_file(1, 1, 1, two_colours, one_pixel), "Image3").pixels,
              std::vector<std::uint32_t>{0xFF000000U})
        << "the well-formed icon the cases above are made from";
}

}  // namespace
}  // namespace kelmoth
