// The pointers' pictures: their size and hot spot at each scale, by the one
// rounding rule, and the refusal of bytes that are no pointer.
#include "scene/pointer_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/services.h"

namespace kelmoth {
namespace {

TEST(PointerImages, HaveTheirSizeAndHotSpotAtEachScale) {
    // The lambda for the moon captures these bytes by reference, so they must outlive the calls
    // through the table.
    const std::vector<std::uint8_t> moon_group = assets::icon_file_from_group(101);
    const std::function<PointerImage(double)> hand = [](double s) {
        return cursor_pointer_image(assets::hand_pointer(), s, "test");
    };
    const std::function<PointerImage(double)> moon = [&](double s) {
        return icon_pointer_image(moon_group, s, "test");
    };
    const struct {
        const char* name;
        // The table refers to `hand` and `moon` and does not copy them; both are declared before
        // it and so outlive it.
        const std::function<PointerImage(double)>& make;
        double scale;
        int size, hot_x, hot_y;
    } cases[] = {
        {"hand", hand, 1.0, 32, 5, 0},   {"hand", hand, 2.0, 64, 10, 0},  {"hand", hand, 1.5, 48, 8, 0},
        {"hand", hand, 1.25, 40, 6, 0},  {"moon", moon, 1.0, 32, 16, 16}, {"moon", moon, 2.0, 64, 32, 32},
        {"moon", moon, 1.25, 40, 20, 20}, {"moon", moon, 0.5, 16, 8, 8},
    };
    // The hand's hot spot is (5, 0) at scale 1. At 1.5 it lies at 7.5 and rounds to 8, at 1.25 at
    // 6.25 and rounds to 6. The moon's is the middle of the picture at whatever size.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
        const PointerImage image = c.make(c.scale);
        EXPECT_EQ(image.picture.width, c.size);
        EXPECT_EQ(image.picture.height, c.size);
        EXPECT_EQ(image.hot_x, c.hot_x);
        EXPECT_EQ(image.hot_y, c.hot_y);
    }
}

TEST(PointerImages, KeepTransparencyAndAreCrispAtWholeScales) {
    const PointerImage one = cursor_pointer_image(assets::hand_pointer(), 1, "test");
    const PointerImage two = cursor_pointer_image(assets::hand_pointer(), 2, "test");
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t pixel = one.picture.pixels[static_cast<std::size_t>(y * 32 + x)];
            transparent += (pixel >> 24) == 0;
            // Pixel (3, 1) must fill columns 6 and 7 of rows 2 and 3 at double size. Whole values
            // are compared, so alpha and the colour under it must both survive.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(two.picture.pixels[static_cast<std::size_t>((2 * y + dy) * 64 + 2 * x + dx)], pixel)
                        << x << "," << y;
        }
    // More than 512 of the 1024 pixels must have alpha zero, but not all of them.
    EXPECT_GT(transparent, 32 * 32 / 2) << "the hand is mostly see-through around its shape";
    EXPECT_LT(transparent, 32 * 32) << "and has a shape";
}

// Refusal means raising a RaisedError that carries kInvalidPicture and, as its source, the name
// the caller passed in. An exception of another type escapes the catch and fails the test too.
TEST(PointerImages, RefuseWhatIsNoPointer) {
    const std::vector<std::uint8_t> garbage(326, 0x5A);
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"icon file as cursor file", [] { cursor_pointer_image(assets::moon_picture(), 1, "test"); }},
        {"bytes of no format", [&] { cursor_pointer_image(garbage, 1, "test"); }},
        {"cursor file cut short", [] { cursor_pointer_image(assets::hand_pointer().first(100), 1, "test"); }},
        {"no icon at all", [] { icon_pointer_image({}, 1, "test"); }},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            // Reached only when `make` returned without raising.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number, errors::kInvalidPicture) << c.name;
            EXPECT_EQ(e.source, "test") << c.name;
        }
    }
}

}  // namespace
}  // namespace kelmoth
