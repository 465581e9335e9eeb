// The prompt's caption drawn by GDI.
#include "win32/caption.h"

#include <gtest/gtest.h>

namespace kelmoth::win32 {
namespace {

std::uint32_t alpha(std::uint32_t p) { return p >> 24; }
// Rows are stored top to bottom without padding; the caller keeps x and y in range.
std::uint32_t at(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

constexpr std::uint32_t kPaleGreen = 0x00A0FFC0;  // 0x00BBGGRR: red C0, green FF, blue A0

TEST(RenderCaption, IsTheTextsCoverageInOneColourWithClearEdges) {
    const PixelImage caption = render_caption("Clicca la luna", "Verdana", 12, kPaleGreen);
    // Must stop the test here: an empty image would make the corner coordinates below -1.
    ASSERT_FALSE(caption.empty());
    EXPECT_GT(caption.width, caption.height) << "one line of text";
    int solid = 0, partial = 0;
    for (const std::uint32_t p : caption.pixels) {
        // Holds for transparent pixels too, so only alpha carries the shape. Red and blue change
        // places: 0x00A0FFC0 becomes 0xC0FFA0.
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
    // Text does not scale exactly, as glyph sizes are rounded to whole pixels. A width of 100
    // passes with 171 to 229 at double scale.
    EXPECT_NEAR(static_cast<double>(two.width) / one.width, 2.0, 0.3);
    EXPECT_NEAR(static_cast<double>(two.height) / one.height, 2.0, 0.3);
    // Text with nothing to draw gives an empty image.
    EXPECT_TRUE(render_caption("", "Verdana", 12, kPaleGreen).empty());
}

}  // namespace
}  // namespace kelmoth::win32
