#include "sdl/sdl_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/resources.h"
#include "program/picture_files.h"
#include "tests/support/virtual_display.h"

namespace kelmoth::sdl {
namespace {

// Pointers need a window system that has them: an X server of the test's own.
class SdlPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << display_.failure();
        setenv("DISPLAY", display_.name().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        unsetenv("DISPLAY");
    }

private:
    kelmoth::testing::VirtualDisplay display_;
};

TEST_F(SdlPicturesTest, EachLoadIsANewPictureAndTheSameBytesShareOneCursor) {
    IconPointers pointers;
    const auto moon = pointers.make(assets::icon_file_from_group(101), 1);
    const auto again = pointers.make(assets::icon_file_from_group(101), 1);
    EXPECT_NE(moon, again);
    EXPECT_EQ(moon->cursor(), again->cursor());
    const auto quit = pointers.make({assets::quit_picture().begin(), assets::quit_picture().end()}, 1);
    EXPECT_NE(quit->cursor(), moon->cursor()) << "other bytes, another cursor";
    const auto larger = pointers.make(assets::icon_file_from_group(101), 2);
    EXPECT_NE(larger->cursor(), moon->cursor()) << "another scale, another cursor";
}

TEST_F(SdlPicturesTest, BytesThatAreNoPictureRaiseAnError) {
    IconPointers pointers;
    EXPECT_THROW(pointers.make({}, 1), RaisedError);
    EXPECT_THROW(pointers.make(std::vector<std::uint8_t>(40, 0x11), 1), RaisedError);
    EXPECT_THROW(cursor_pointer(assets::moon_picture(), 1), RaisedError) << "an icon has no hot spot";
}

TEST_F(SdlPicturesTest, SurfacesHoldThePicturesPixels) {
    const PixelImage quit = decode_icon(assets::quit_picture(), "test");
    const Surface surface = surface_of(quit, "test");
    ASSERT_EQ(surface->w, 32);
    ASSERT_EQ(surface->h, 32);
    for (int y = 0; y < 32; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < 32; ++x) ASSERT_EQ(row[x], quit.pixels[y * 32 + x]) << x << "," << y;
    }
    EXPECT_NE(cursor_pointer(assets::hand_pointer(), 1), nullptr);
}

}  // namespace
}  // namespace kelmoth::sdl
