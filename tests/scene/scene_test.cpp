#include "scene/scene.h"

#include <gtest/gtest.h>


namespace kelmoth {
namespace {

constexpr std::uint32_t kNavy = 0xFF000066;
constexpr std::uint32_t kBlack = 0xFF000000;

std::uint32_t pixel(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
}

// A scene with plain pictures of the design's sizes: the background a flat
// navy, the controls opaque white.
Scene plain_scene() {
    Scene scene;
    scene.create({.background = PixelImage(800, 600, kNavy),
                  .quit = PixelImage(32, 32, 0xFFFFFFFF),
                  .moon = PixelImage(32, 32, 0xFFFFFFFF),
                  .caption = PixelImage(111, 18, 0xFFFFFFFF)});
    return scene;
}

// A frame as the program draws it: the background copied over the canvas,
// then the chain's discs.
void frame(Scene& scene, float x, float y) {
    scene.bit_blt(Scene::context_of(Drawable::Form1), 0, 0, 800, 600, Scene::context_of(Drawable::PicGrande), 0,
                  0, kSrcCopy);
    scene.set_fore_colour(0x0000FF);
    scene.set_fill_colour(0x00FF00);
    scene.draw_circle(x, y, 5);
}

TEST(Scene, AFrameChangesOnlyWhereTheDiscsWereAndAreNow) {
    Scene scene = plain_scene();
    EXPECT_EQ(scene.take_changed().bounds().width(), 800) << "all of a new scene shows";
    frame(scene, 100, 100);
    EXPECT_EQ(scene.take_changed().bounds().width(), 800) << "the first copy covers a black canvas";
    frame(scene, 300, 200);
    const PixelRegion region = scene.take_changed();
    EXPECT_EQ(region.area(), 2 * 13 * 13) << "the two discs' squares, not the box around both";
    const PixelRect changed = region.bounds();
    EXPECT_EQ(changed.left, 94);   // the last disc, with a pixel to spare
    EXPECT_EQ(changed.top, 94);
    EXPECT_EQ(changed.right, 307);  // and the new one
    EXPECT_EQ(changed.bottom, 207);

    PixelImage shown(800, 600);
    scene.compose(shown.view(), changed);
    EXPECT_EQ(pixel(shown, 100, 100), kNavy) << "the old disc is gone";
    EXPECT_EQ(pixel(shown, 300, 200), 0xFF00FF00) << "the new disc's inside";
    EXPECT_EQ(pixel(shown, 295, 200), 0xFFFF0000) << "its outline";
}

TEST(Scene, ControlsShowOverTheCanvasWhileVisibleAndMovingOneRepaintsBothPlaces) {
    Scene scene = plain_scene();
    scene.take_changed();
    scene.move(Control::Image3, 100.5f, 400);  // ties to even: on pixel 100
    const PixelRect moved = scene.take_changed().bounds();
    EXPECT_EQ(moved.left, 0);
    EXPECT_EQ(moved.right, 132);
    EXPECT_EQ(moved.top, 400);
    EXPECT_EQ(moved.bottom, 480);

    PixelImage shown(800, 600);
    scene.compose(shown.view(), {0, 0, 800, 600});
    EXPECT_EQ(pixel(shown, 100, 400), 0xFFFFFFFF) << "the moon";
    EXPECT_EQ(pixel(shown, 99, 400), kBlack) << "the canvas beside it";
    EXPECT_EQ(pixel(shown, 16, 460), kBlack) << "where the moon was";

    scene.set_visible(Control::Image3, false);
    EXPECT_EQ(scene.take_changed().bounds().left, 100);
    scene.compose(shown.view(), {0, 0, 800, 600});
    EXPECT_EQ(pixel(shown, 100, 400), kBlack);
    scene.move(Control::Image3, 200, 400);
    EXPECT_TRUE(scene.take_changed().empty()) << "a hidden control moves unseen";
}

TEST(BlendPicture, MixesEachChannelByAlphaRoundedAndKeepsTheTargetOpaque) {
    const struct {
        std::uint32_t below, over, mixed;
    } cases[] = {
        {0xFF000000, 0x00FFFFFF, 0xFF000000},  // transparent: nothing changes
        {0xFF000000, 0xFF123456, 0xFF123456},  // opaque: the picture's pixel
        {0xFF000000, 0x80FFFFFF, 0xFF808080},  // half: 255 * 128 / 255
        {0xFFFFFFFF, 0x80000000, 0xFF7F7F7F},
        {0xFF204060, 0x40C0FFFF, 0xFF487088},
    };
    for (const auto& c : cases) {
        std::uint32_t target = c.below;
        std::uint32_t picture = c.over;
        blend_picture({&target, 1, 1, 1}, 0, 0, {&picture, 1, 1, 1}, 0, 0, 1, 1);
        EXPECT_EQ(target, c.mixed) << std::hex << c.below << " under " << c.over;
    }
}

TEST(BlendPicture, StaysInsideTheClipAndTheTarget) {
    PixelImage target(4, 4, kBlack);
    const PixelImage picture(4, 4, 0xFFFFFFFF);
    blend_picture(target.view(), 2, -1, picture.view(), 0, 0, 3, 4);
    int white = 0;
    for (std::uint32_t p : target.pixels) white += p == 0xFFFFFFFF;
    EXPECT_EQ(white, 3);  // column 2, rows 0 to 2
    EXPECT_EQ(pixel(target, 2, 2), 0xFFFFFFFF);
    EXPECT_EQ(pixel(target, 3, 0), kBlack);
}

}  // namespace
}  // namespace kelmoth
