#include <gtest/gtest.h>

#include "sdl/sdl_pictures.h"

#include <vector>

#include "assets/resources.h"
#include "scene/picture_files.h"
#include "scene/pointer_images.h"
#include "tests/sdl/x_fixture.h"

namespace kelmoth::sdl {
namespace {

TEST(SdlPictures, ASurfaceOfAnyFormatBecomesStraightAlphaArgb) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(surface) << SDL_GetError();
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    pixels[0] = 0x80332211;  // alpha 0x80, blue 0x33, green 0x22, red 0x11
    pixels[1] = 0xFF0000FF;  // opaque red
    EXPECT_EQ(image_of(surface).pixels, (std::vector<std::uint32_t>{0x80112233, 0xFFFF0000}));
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
