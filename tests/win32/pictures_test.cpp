// The Windows decoders: the background JPEG, the icon file images with their
// masks, and the prompt's caption drawn by GDI.
#include "win32/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "tests/assets/dib_reader.h"

namespace kelmoth::win32 {
namespace {

// Pixels are packed as 0xAARRGGBB, so 0xFF010066 splits into alpha 255, red 1, green 0 and blue
// 102.
std::uint32_t alpha(std::uint32_t p) { return p >> 24; }
std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFFU; }
std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFFU; }
std::uint32_t blue(std::uint32_t p) { return p & 0xFFU; }
// Rows lie top down without padding: in an 800-wide picture, (311, 456) is index 456 * 800 + 311 =
// 365111. Nothing checks the range, so callers assert the size first or take x and y from the
// image's own width and height.
std::uint32_t at(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

// Takes its own copy because nth_element reorders the values. The list must not be empty. With an
// even count it returns the upper of the two middle values: {1, 2, 3, 4} gives 3.
std::uint32_t median(std::vector<std::uint32_t> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

TEST(DecodeJpeg, TheBackgroundIsAnOpaqueNavySkyOverBlackMountains) {
    const PixelImage sky = decode_jpeg(assets::background_picture(), "PicGrande");
    ASSERT_EQ(sky.width, 800);
    ASSERT_EQ(sky.height, 600);
    // JPEG stores no alpha, so the decoder has to fill in 255 itself.
    EXPECT_TRUE(std::all_of(sky.pixels.begin(), sky.pixels.end(), [](std::uint32_t p) { return alpha(p) == 255; }));

    // The top rows: stars are few, so the median is the sky's own colour.
    std::vector<std::uint32_t> reds, greens, blues;
    // 100 rows of 800 pixels give 80,000 samples a channel; stars would have to cover about half
    // of them to move a median.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 800; ++x) {
            reds.push_back(red(at(sky, x, y)));
            greens.push_back(green(at(sky, x, y)));
            blues.push_back(blue(at(sky, x, y)));
        }
    }
    // EXPECT_NEAR compares as doubles, so an unsigned median below the expected value cannot wrap
    // round. The tolerance of 4 leaves room for JPEG's loss: blue passes from 98 to 106.
    EXPECT_NEAR(median(reds), 1, 4);
    EXPECT_NEAR(median(greens), 0, 4);
    EXPECT_NEAR(median(blues), 102, 4);

    for (int x = 0; x < 800; ++x) {
        const std::uint32_t p = at(sky, x, 599);
        // Lossy compression need not give back exact black, so up to 8 levels a channel are
        // allowed.
        EXPECT_LE(std::max({red(p), green(p), blue(p)}), 8U) << "bottom row at " << x;
    }
    // The highest summit (columns 310 and 311) meets the sky at row 456.
    for (const int x : {310, 311}) {
        // Rows 450 and 462 each stand six rows from the edge at 456, clear of the blurred rows
        // where sky turns to mountain.
        EXPECT_GT(blue(at(sky, x, 450)), 80U) << "sky above the summit, column " << x;
        EXPECT_LE(blue(at(sky, x, 462)), 8U) << "mountain below the summit, column " << x;
    }
}

TEST(DecodeIcon, EveryPixelIsTheImagesColourOrTransparentWhereTheMaskIsSet) {
    const struct {
        const char* name;
        assets::Bytes file;
    } icons[] = {{"quit picture", assets::quit_picture()}, {"moon picture", assets::moon_picture()}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        // The expected pixels come from the tests' own reader, so decode_icon is not checked
        // against itself. Index 0 has to be the 32 by 32 image for the loops below to fit.
        const assets::testing::PaletteImage stored = assets::testing::palette_image(icon.file, 0);
        const PixelImage decoded = decode_icon(icon.file, "Image2");
        ASSERT_EQ(decoded.width, 32);
        ASSERT_EQ(decoded.height, 32);
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // A transparent pixel must be zero in its colour bits too, not just in its alpha.
                // An opaque one gains full alpha: a stored 0x00C02020 is expected as 0xFFC02020.
                const std::uint32_t expected = stored.transparent(x, y) ? 0U : 0xFF000000U | stored.colour(x, y);
                ASSERT_EQ(at(decoded, x, y), expected) << "at " << x << "," << y;
                opaque += alpha(at(decoded, x, y)) == 255 ? 1 : 0;
            }
        }
        // More than 512 of the 1024 pixels must be opaque; without this, an image read as wholly
        // transparent on both sides would pass the comparison above.
        EXPECT_GT(opaque, 32 * 32 / 2) << "the disc covers most of the picture";
        for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
            EXPECT_EQ(alpha(at(decoded, x, y)), 0U) << "corner " << x << "," << y;
        }
    }
}

TEST(DecodeIcon, TheQuitPictureIsRedOffItsCross) {
    const PixelImage quit = decode_icon(assets::quit_picture(), "Image2");
    // Four points ten pixels above, below, left and right of (16, 16), where the red shows between
    // the arms of the cross.
    for (const auto& [x, y] : {std::pair{16, 6}, {16, 26}, {6, 16}, {26, 16}}) {
        const std::uint32_t p = at(quit, x, y);
        EXPECT_EQ(alpha(p), 255U) << "at " << x << "," << y;
        // The margin is added to green, not taken from red, because the values are unsigned: red
        // 100 against green 120 fails as 100 > 160, while 100 - 120 would wrap to a huge number.
        EXPECT_GT(red(p), green(p) + 40) << "at " << x << "," << y;
    }
}

// Each refusal names the control the picture was for.
template <typename Decode>
void expect_refused(const char* name, const char* source, Decode decode) {
    // Only a RaisedError is caught here; an exception of another type leaves the helper and fails
    // the whole test.
    try {
        decode();
        ADD_FAILURE() << name << ": no error";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number, errors::kOperationFailed) << name;
        EXPECT_EQ(e.source, source) << name;
    }
}

TEST(Decoders, RefuseBytesOfAnotherFormatOrCutShort) {
    // Repeated A5 bytes match neither JPEG's opening FF D8 nor the 00 00 01 00 that starts an icon
    // file.
    const std::vector<std::uint8_t> garbage(2000, 0xA5);
    expect_refused("icon as JPEG", "PicGrande", [] { decode_jpeg(assets::moon_picture(), "PicGrande"); });
    expect_refused("garbage as JPEG", "PicGrande", [&] { decode_jpeg(garbage, "PicGrande"); });
    // The first 600 bytes keep the JPEG signature, so the refusal has to come from the missing
    // data.
    expect_refused("JPEG cut short", "PicGrande",
                   [] { decode_jpeg(assets::background_picture().first(600), "PicGrande"); });
    expect_refused("JPEG as icon", "Image2", [] { decode_icon(assets::background_picture(), "Image2"); });
    // A cursor file has the same directory layout as an icon file but type 2 instead of 1, so the
    // decoder has to look at the type.
    expect_refused("cursor as icon", "Image3", [] { decode_icon(assets::hand_pointer(), "Image3"); });
    expect_refused("icon cut short", "Image2", [] { decode_icon(assets::quit_picture().first(1000), "Image2"); });
    expect_refused("garbage as icon", "Image3", [&] { decode_icon(garbage, "Image3"); });
}

constexpr std::uint32_t kPaleGreen = 0x00A0FFC0;  // 0x00BBGGRR: red C0, green FF, blue A0

TEST(RenderCaption, IsTheTextsCoverageInOneColourWithClearEdges) {
    const PixelImage caption = render_caption("Clicca la luna", "Verdana", 12, kPaleGreen);
    ASSERT_FALSE(caption.empty());
    EXPECT_GT(caption.width, caption.height) << "one line of text";
    int solid = 0, partial = 0;
    for (const std::uint32_t p : caption.pixels) {
        // Clear pixels are checked as well, so the colour must not be multiplied by the alpha. Red
        // and blue trade places on the way from 0x00BBGGRR: 0x00A0FFC0 becomes 0xC0FFA0.
        EXPECT_EQ(p & 0xFFFFFFU, 0xC0FFA0U) << "colour as 0x00RRGGBB";
        solid += alpha(p) == 255 ? 1 : 0;
        partial += alpha(p) > 0 && alpha(p) < 255 ? 1 : 0;
    }
    EXPECT_GT(solid, 20) << "bold stems are fully covered";
    EXPECT_GT(partial, 0) << "antialiased edges";
    const int w = caption.width - 1, h = caption.height - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
        EXPECT_EQ(alpha(at(caption, x, y)), 0U) << "corner " << x << "," << y;
    }
}

TEST(RenderCaption, GrowsWithTheScale) {
    const PixelImage one = render_caption("Clicca la luna", "Verdana", 12, kPaleGreen);
    const PixelImage two = render_caption("Clicca la luna", "Verdana", 12, kPaleGreen, 2.0);
    // The cast avoids integer division. Glyph sizes are rounded to whole pixels, so any ratio from
    // 1.7 to 2.3 will do.
    EXPECT_NEAR(static_cast<double>(two.width) / one.width, 2.0, 0.3);
    EXPECT_NEAR(static_cast<double>(two.height) / one.height, 2.0, 0.3);
    // Empty text gives an empty image, not an error.
    EXPECT_TRUE(render_caption("", "Verdana", 12, kPaleGreen).empty());
}

}  // namespace
}  // namespace kelmoth::win32
