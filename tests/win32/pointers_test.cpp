// Cursors made from the program's pointer pictures: the system's cursor has
// the picture's size and hot spot, its alpha, and a mask that marks the
// see-through pixels.
#include "win32/pointers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services.h"
#include "scene/pointer_images.h"

namespace kelmoth::win32 {
namespace {

struct Made {
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    // Starts as true so that a failed read_back, which returns the defaults, also fails the test's
    // check that this is no icon.
    bool icon = true;
    std::vector<std::uint8_t> mask;  // one byte a pixel: 1 where the screen shows through
};

// Reads size, hot spot and mask back from the system's cursor. The size comes from the colour
// bitmap, which a monochrome cursor does not have, so this suits colour cursors only.
Made read_back(const CursorHandle& cursor) {
    Made made;
    ICONINFO info{};
    if (!GetIconInfo(cursor.get(), &info)) return made;
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    made = {colour.bmWidth, colour.bmHeight, static_cast<int>(info.xHotspot), static_cast<int>(info.yHotspot),
            info.fIcon != FALSE, {}};
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = made.width;
    // A negative height asks for rows top down, the order of the picture's pixels.
    header.bmiHeader.biHeight = -made.height;
    header.bmiHeader.biPlanes = 1;
    // At 32 bits each one-bit mask pixel widens to a whole integer, and rows need no padding.
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> mask(static_cast<std::size_t>(made.width * made.height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmMask, 0, static_cast<UINT>(made.height), mask.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A set mask bit arrives as white and a clear one as black. The top byte carries no colour, so
    // it is left out of the test.
    for (const std::uint32_t pixel : mask) made.mask.push_back((pixel & 0xFFFFFF) != 0);
    // GetIconInfo hands out new copies of both bitmaps, which the caller must delete.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return made;
}

TEST(Pointers, HaveThePicturesSizeHotSpotAndSeeThroughPixels) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const PointerImage hand = cursor_pointer_image(assets::hand_pointer(), scale, "test");
        const CursorHandle cursor = cursor_from_picture(hand.picture, hand.hot_x, hand.hot_y);
        ASSERT_TRUE(cursor);
        const Made made = read_back(cursor);
        EXPECT_FALSE(made.icon) << "an icon, not a cursor";
        EXPECT_EQ(made.width, hand.picture.width);
        EXPECT_EQ(made.height, hand.picture.height);
        EXPECT_EQ(made.hot_x, hand.hot_x);
        EXPECT_EQ(made.hot_y, hand.hot_y);
        // Equal sizes come first because the loop indexes both lists. There only alpha 0 counts as
        // see-through: a faint edge pixel with alpha 1 must have mask 0.
        ASSERT_EQ(made.mask.size(), hand.picture.pixels.size());
        for (std::size_t i = 0; i < made.mask.size(); ++i)
            ASSERT_EQ(made.mask[i], (hand.picture.pixels[i] >> 24) == 0) << "pixel " << i;
    }
}

TEST(CursorHandle, MovingHandsOverTheHandle) {
    const PointerImage hand = cursor_pointer_image(assets::hand_pointer(), 1, "test");
    CursorHandle first = cursor_from_picture(hand.picture, hand.hot_x, hand.hot_y);
    // The raw value is kept so the cursor can still be asked about once no CursorHandle owns it.
    const HCURSOR handle = first.get();
    CursorHandle second(std::move(first));
    EXPECT_EQ(second.get(), handle);
    EXPECT_EQ(first.get(), nullptr);  // NOLINT(bugprone-use-after-move): moved-from state is the point
    {
        // Takes the cursor over from second and destroys it at the closing brace, so the check
        // below finds the handle dead.
        const CursorHandle dropped(std::move(second));
    }
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(handle, &info)) << "the cursor outlived its last owner";
}

}  // namespace
}  // namespace kelmoth::win32
