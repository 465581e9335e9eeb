// The quit picture, the hand pointer and the moon picture: their file layout
// and what they show once decoded the way the program decodes them.
#include "tests/assets/decoded_asset.h"
#include "tests/assets/dib_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace kelmoth::assets::testing {
namespace {

// One 16-byte directory record as the file should hold it. Two fields depend on the file's type:
// an icon stores colour planes and bits per pixel there, a cursor the x and y of its hot spot.
// offset counts from the start of the file.
struct DirectoryEntry {
    int width, height, colours, planes_or_hot_x, bits_or_hot_y, size, offset;
};

// Expected figures for one file. The entries account for the bytes exactly: the moon's two records
// end at 6 + 2 * 16 = 38, where its first image starts, the second starts at 38 + 744 = 782, and
// 782 + 296 = 1078 is the file's size.
struct FileLayout {
    const char* name;
    Bytes file;
    std::size_t size;
    int type;  // 1 icon, 2 cursor
    std::vector<DirectoryEntry> entries;
};

TEST(SmallPictures, FilesHaveTheirExactLayout) {
    const std::array layouts{
        FileLayout{"quit picture", quit_picture(), 2238, 1, {{32, 32, 0, 1, 8, 2216, 22}}},
        FileLayout{"hand pointer", hand_pointer(), 326, 2, {{32, 32, 2, 5, 0, 304, 22}}},
        FileLayout{"moon picture", moon_picture(), 1078, 1, {{32, 32, 16, 1, 4, 744, 38}, {16, 16, 16, 1, 4, 296, 782}}},
    };
    for (const FileLayout& l : layouts) {
        SCOPED_TRACE(l.name);
        // The size and, below, the entry count are asserted rather than expected, because the
        // reads that follow index the file by offsets that hold only when both are right.
        ASSERT_EQ(l.file.size(), l.size);
        EXPECT_EQ(le(l.file, 0, 2), 0U);
        EXPECT_EQ(le(l.file, 2, 2), static_cast<std::uint32_t>(l.type));
        ASSERT_EQ(le(l.file, 4, 2), l.entries.size());
        for (std::size_t i = 0; i < l.entries.size(); ++i) {
            // Records follow a 6-byte header, so record 1 begins at byte 22. Byte 3 of a record is
            // not compared.
            const std::size_t e = 6 + 16 * i;
            const DirectoryEntry& x = l.entries[i];
            const std::array<int, 7> actual{static_cast<int>(l.file[e]), static_cast<int>(l.file[e + 1]),
                                            static_cast<int>(l.file[e + 2]), static_cast<int>(le(l.file, e + 4, 2)),
                                            static_cast<int>(le(l.file, e + 6, 2)), static_cast<int>(le(l.file, e + 8, 4)),
                                            static_cast<int>(le(l.file, e + 12, 4))};
            EXPECT_EQ(actual, (std::array<int, 7>{x.width, x.height, x.colours, x.planes_or_hot_x, x.bits_or_hot_y,
                                                  x.size, x.offset}))
                << "entry " << i;
            const PaletteImage image = palette_image(l.file, static_cast<int>(i));
            EXPECT_EQ(le(image.dib, 0, 4), 40U) << "entry " << i;
            EXPECT_EQ(image.width, x.width) << "entry " << i;
            EXPECT_EQ(image.height, x.height) << "entry " << i;
        }
    }
}

TEST(SmallPictures, TransparentPixelsNeverInvertTheScreen) {
    // Under a set mask bit the colour must be black, or the pixel inverts.
    const std::array<std::pair<const char*, PaletteImage>, 4> images{{
        {"quit", palette_image(quit_picture(), 0)},
        {"hand", palette_image(hand_pointer(), 0)},
        {"moon 32", palette_image(moon_picture(), 0)},
        {"moon 16", palette_image(moon_picture(), 1)},
    }};
    for (const auto& [name, image] : images) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.transparent(x, y)) {
                    // Drawing keeps the screen where the mask is set and then XORs the colour in,
                    // so 0 leaves the screen as it was while 0xFFFFFF would flip each bit.
                    EXPECT_EQ(image.colour(x, y), 0U) << name << " at " << x << "," << y;
                }
            }
        }
    }
}

// Opaque pixels' bounding box: left, top, right, bottom.
std::array<int, 4> opaque_box(const Picture& p) {
    // Starts inside out, so the first opaque pixel sets all four sides. The sides are inclusive,
    // and a picture without opaque pixels returns {width, height, -1, -1}.
    std::array<int, 4> box{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y).a == 0) continue;
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    }
    return box;
}

// Near-white counts too: 201 in all three channels passes, 200 in one of them fails.
bool is_white(const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST(QuitPicture, IsARedDiscWithAWhiteCrossBrightAbove) {
    const auto picture = decode_picture(quit_picture());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 32);
    EXPECT_EQ(opaque_box(*picture), (std::array<int, 4>{1, 1, 31, 31}));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance from the pixel's centre to the centre of pixel (16, 16). A pixel 15 columns
            // and 3 rows away is in, at 15.297; one 15 columns and 4 rows away is out, at 15.52.
            const bool in_disc = std::hypot(x + 0.5 - 16.5, y + 0.5 - 16.5) <= 15.3;
            EXPECT_EQ(picture->at(x, y).a != 0, in_disc) << "at " << x << "," << y;
        }
    }
    for (int i = 11; i <= 22; ++i) {
        EXPECT_TRUE(is_white(picture->at(i, i))) << "falling stroke at " << i;
        // The column works out as 32 - i, the mirror image about column 16: row 11 tests column
        // 21, and at row 16 both strokes meet in (16, 16).
        EXPECT_TRUE(is_white(picture->at(32 - 1 - i + 1, i))) << "rising stroke at " << i;
    }
    // Red, not white, between the arms of the X; brighter near the top.
    const auto red_level = [&](int y0, int y1) {
        // Mean of r + g + b over the red pixels of columns 12 to 20. If there were none, 0.0 / 0
        // would give NaN, and the comparison that uses it would fail.
        double sum = 0;
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = 12; x <= 20; ++x) {
                const Pixel& p = picture->at(x, y);
                if (p.a == 0 || is_white(p)) continue;
                EXPECT_GT(p.r, p.g + 40) << "not red at " << x << "," << y;
                sum += p.r + p.g + p.b;
                ++n;
            }
        }
        return sum / n;
    };
    // Rows 2 to 7 and 25 to 30 lie equally far from the centre row 16, so an evenly coloured disc
    // would give a ratio of 1 and fail.
    EXPECT_GT(red_level(2, 7), red_level(25, 30) * 1.5);
}

TEST(HandPointer, IsABlackAndWhiteHandWithTheFingertipAtTheHotSpot) {
    const auto picture = decode_picture(hand_pointer());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 32);
    EXPECT_EQ(opaque_box(*picture), (std::array<int, 4>{0, 0, 16, 21}));
    int white = 0;
    for (const Pixel& p : picture->pixels) {
        if (p.a == 0) continue;
        const bool black = p.r == 0 && p.g == 0 && p.b == 0;
        EXPECT_TRUE(black || is_white(p));
        // Counted so that an all-black silhouette, which passes the colour check, still fails the
        // total below.
        white += black ? 0 : 1;
    }
    EXPECT_GT(white, 100);
    // The tip of the raised index finger: the only opaque pixels of row 0.
    EXPECT_NE(picture->at(5, 0).a, 0);
    for (int x = 0; x < 32; ++x) {
        if (x != 5 && x != 6) {
            EXPECT_EQ(picture->at(x, 0).a, 0) << "row 0 at " << x;
        }
    }
    const auto hot_spot = cursor_hot_spot(hand_pointer());
    ASSERT_TRUE(hot_spot.has_value());
    // The same 5 and 0 stand in the layout test's directory entry and name the fingertip pixel
    // checked above; moving the drawing means changing all three.
    EXPECT_EQ(hot_spot->x, 5);
    EXPECT_EQ(hot_spot->y, 0);
}

constexpr std::uint32_t kBlack = 0x000000, kGrey = 0x808080, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

// entry picks the image within the file. lit_box holds the inclusive left, top, right and bottom
// of the yellow and white pixels; grey_rim says whether grey must appear at all.
struct MoonCase {
    int entry;
    int size;
    std::array<int, 4> lit_box;
    bool grey_rim;
};

TEST(MoonPicture, ShowsAShadowedDiscWithACheckeredLitOval) {
    const std::array cases{MoonCase{0, 32, {7, 2, 28, 28}, true}, MoonCase{1, 16, {3, 1, 14, 13}, false}};
    for (const MoonCase& c : cases) {
        SCOPED_TRACE("moon " + std::to_string(c.size));
        const PaletteImage image = palette_image(moon_picture(), c.entry);
        EXPECT_EQ(image.palette, (std::vector<std::uint32_t>{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                             0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00,
                                                             0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}));
        std::array<int, 4> lit{c.size, c.size, -1, -1};
        int grey = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const double r = c.size / 2.0;
                // The centre falls on a pixel corner and the disc reaches the edges: at size 32,
                // column 0 is opaque in rows 12 to 19, with row 12 at distance 15.89 and row 11
                // outside at 16.14.
                const bool in_disc = std::hypot(x + 0.5 - r, y + 0.5 - r) <= r;
                EXPECT_EQ(!image.transparent(x, y), in_disc) << "at " << x << "," << y;
                const std::uint32_t colour = image.colour(x, y);
                EXPECT_TRUE(colour == kBlack || colour == kGrey || colour == kYellow || colour == kWhite);
                if (colour == kYellow || colour == kWhite) {
                    // Even x + y is yellow, odd is white: if lit, (10, 10) must be yellow and (11,
                    // 10) white.
                    EXPECT_EQ(colour, (x + y) % 2 == 0 ? kYellow : kWhite) << "checkerboard at " << x << "," << y;
                    lit = {std::min(lit[0], x), std::min(lit[1], y), std::max(lit[2], x), std::max(lit[3], y)};
                }
                if (colour == kGrey) {
                    ++grey;
                    EXPECT_GE(x, c.size / 2 - 2) << "grey only at the lower right";
                    EXPECT_GE(y, c.size / 2 - 4) << "grey only at the lower right";
                }
            }
        }
        EXPECT_EQ(lit, c.lit_box);
        EXPECT_EQ(grey > 0, c.grey_rim);
        // The shadow: the left of the disc is black.
        for (int x = 0; x < c.lit_box[0]; ++x) EXPECT_EQ(image.colour(x, c.size / 2), kBlack) << "x " << x;
    }
}

TEST(MoonPicture, DecodesAsTheLarge32By32Image) {
    // The file holds a 32 and a 16 pixel image; the decoder must choose the larger.
    const auto picture = decode_picture(moon_picture());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 32);
    const PaletteImage image = palette_image(moon_picture(), 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Pixel& p = picture->at(x, y);
            EXPECT_EQ(p.a != 0, !image.transparent(x, y)) << "at " << x << "," << y;
            if (p.a != 0) {
                EXPECT_EQ(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b), image.colour(x, y))
                    << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kelmoth::assets::testing
