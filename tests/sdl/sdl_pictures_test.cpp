#include <gtest/gtest.h>

#include "sdl/sdl_pictures.h"

#include "assets/resources.h"
#include "scene/picture_files.h"
#include "scene/pointer_images.h"
#include "tests/sdl/x_fixture.h"

namespace kelmoth::sdl {
namespace {

TEST(SdlPictures, SurfacesHoldThePicturesPixels) {
    const PixelImage quit = decode_icon(assets::quit_picture(), "test");
    const Surface surface = surface_of(quit, "test");
    ASSERT_EQ(surface->w, 32);
    ASSERT_EQ(surface->h, 32);
    for (int y = 0; y < 32; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < 32; ++x) ASSERT_EQ(row[x], quit.pixels[y * 32 + x]) << x << "," << y;
    }
    EXPECT_EQ(image_of(surface).pixels, quit.pixels);
}

// Pointers need a window system that has them: an X server of the test's own.
using XPointers = PlatformOnVirtualDisplay;

TEST_F(XPointers, PointersAreMadeOfThePicturesWithTheirHotSpotsOnThem) {
    const PointerImage hand = cursor_pointer_image(assets::hand_pointer(), 1.5, "test");
    const PointerRef pointer = platform_->make_pointer(hand.picture, hand.hot_x, hand.hot_y);
    ASSERT_NE(pointer, nullptr);
    platform_->set_pointer(pointer.get());
    platform_->set_pointer(nullptr);
    EXPECT_THROW(platform_->make_pointer(hand.picture, hand.picture.width, 0), RaisedError);
    EXPECT_THROW(platform_->make_pointer(PixelImage{}, 0, 0), RaisedError);
}

}  // namespace
}  // namespace kelmoth::sdl
