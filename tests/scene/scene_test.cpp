#include "scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>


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

// What changed since the last look, forgotten.
PixelSpans take_changed(Scene& scene) {
    PixelSpans changed = scene.changed();
    scene.forget_changed();
    return changed;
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
    EXPECT_EQ(take_changed(scene).bounds().width(), 800) << "all of a new scene shows";
    frame(scene, 100, 100);
    EXPECT_EQ(take_changed(scene).bounds().width(), 800) << "the first copy covers a black canvas";
    frame(scene, 300, 200);
    const PixelSpans spans = take_changed(scene);
    EXPECT_EQ(spans.area(), 2 * 81) << "the two discs' pixels, not the squares around them";
    EXPECT_FALSE(spans.holds(95, 95)) << "a corner of the last disc's square";
    const PixelRect changed = spans.bounds();
    EXPECT_EQ(changed.left, 95);  // the last disc
    EXPECT_EQ(changed.top, 95);
    EXPECT_EQ(changed.right, 306);  // and the new one
    EXPECT_EQ(changed.bottom, 206);

    PixelImage shown(800, 600);
    scene.compose(shown.view(), changed);
    EXPECT_EQ(pixel(shown, 100, 100), kNavy) << "the old disc is gone";
    EXPECT_EQ(pixel(shown, 300, 200), 0xFF00FF00) << "the new disc's inside";
    EXPECT_EQ(pixel(shown, 295, 200), 0xFFFF0000) << "its outline";
}

// The changed pixels of a disc are the ones it painted, to the pixel, and
// the next frame's copy of the background takes every one of them back.
TEST(Scene, ADiscChangesExactlyThePixelsItPaintsAndTheNextCopyRestoresThemAll) {
    const struct {
        float x, y, radius;
    } discs[] = {
        {100.5f, 100.5f, 5},  // ties to even
        {0, 0, 10},           // cut by two edges
        {799.4f, 300, 29},
        {400, 599.6f, 20},
        {400, 300, 0},
        {-5, 300, 10},        // its centre off the canvas
        {400, 300, 2.5f},
        {400, 300, 1500.5f},  // beyond the tables: its square changes
    };
    for (const auto& disc : discs) {
        Scene scene = plain_scene();
        for (const Control control : {Control::Image2, Control::Image3, Control::Label1})
            scene.set_visible(control, false);
        frame(scene, -100, -100);
        scene.forget_changed();
        scene.draw_circle(disc.x, disc.y, disc.radius);
        const PixelSpans spans = take_changed(scene);
        PixelImage shown(800, 600);
        scene.compose(shown.view(), {0, 0, 800, 600});
        long painted = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const bool disc_pixel = pixel(shown, x, y) != kNavy;
                painted += disc_pixel;
                if (disc_pixel) {
                    ASSERT_TRUE(spans.holds(x, y)) << disc.x << "," << disc.y << " at " << x << "," << y;
                }
            }
        if (disc.radius < 1024) {
            EXPECT_EQ(spans.area(), painted) << "the disc at " << disc.x << "," << disc.y;
        }

        frame(scene, -100, -100);  // its discs all off the canvas
        EXPECT_EQ(take_changed(scene).area(), spans.area()) << "the copy changes the disc's pixels back";
        scene.compose(shown.view(), {0, 0, 800, 600});
        EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), kNavy), 800 * 600)
            << "the disc at " << disc.x << "," << disc.y << " is gone";
    }
}

// However the scene draws a chain's discs, each pixel shows the disc drawn
// last over it, as drawing them one by one in order leaves it; frames that
// copy the canvas to the picture box and back in between see them drawn.
TEST(Scene, OverlappingDiscsShowAsDrawnInOrder) {
    std::mt19937 random(11);
    Scene scene = plain_scene();
    for (const Control control : {Control::Image2, Control::Image3, Control::Label1})
        scene.set_visible(control, false);
    PixelImage expected(800, 600, kNavy);
    const DeviceContext canvas = Scene::context_of(Drawable::Form1), picture = Scene::context_of(Drawable::PicGrande);
    for (int frame_number = 0; frame_number < 4; ++frame_number) {
        scene.bit_blt(canvas, 0, 0, 800, 600, picture, 0, 0, kSrcCopy);
        std::fill(expected.pixels.begin(), expected.pixels.end(), kNavy);
        for (int link = 0; link < 31; ++link) {
            const float x = static_cast<float>(random() % 900) - 50 + 0.5f, y = static_cast<float>(random() % 700) - 50;
            const float radius = frame_number == 2 && link == 7 ? 1500 : static_cast<float>(random() % 40) / 2;
            const Colour colour = static_cast<Colour>(random() & 0xFFFFFF);
            scene.set_fore_colour(colour);
            scene.set_fill_colour(colour ^ 0x808080);
            scene.draw_circle(x, y, radius);
            draw_disc(expected.view(), x, y, radius, argb_of(colour), argb_of(colour ^ 0x808080));
        }
        if (frame_number == 3) {  // the last: the canvas kept in the picture box, as a program may
            scene.bit_blt(picture, 0, 0, 800, 600, canvas, 0, 0, kSrcCopy);
            scene.bit_blt(canvas, 0, 0, 800, 600, picture, 0, 0, kSrcCopy);
        }
        PixelImage shown(800, 600);
        scene.compose(shown.view(), scene.changed(), {0, 0, 800, 600});
        scene.forget_changed();
        PixelImage whole(800, 600);
        scene.compose(whole.view(), {0, 0, 800, 600});
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                ASSERT_EQ(pixel(whole, x, y), pixel(expected, x, y)) << "frame " << frame_number << " at " << x << "," << y;
                if (pixel(shown, x, y) != 0) {
                    ASSERT_EQ(pixel(shown, x, y), pixel(expected, x, y)) << "frame " << frame_number;
                }
            }
    }
}

TEST(Scene, ControlsShowOverTheCanvasWhileVisibleAndMovingOneRepaintsBothPlaces) {
    Scene scene = plain_scene();
    take_changed(scene);
    scene.move(Control::Image3, 100.5f, 400);  // ties to even: on pixel 100
    const PixelRect moved = take_changed(scene).bounds();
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
    EXPECT_EQ(take_changed(scene).bounds().left, 100);
    scene.compose(shown.view(), {0, 0, 800, 600});
    EXPECT_EQ(pixel(shown, 100, 400), kBlack);
    scene.move(Control::Image3, 200, 400);
    EXPECT_TRUE(take_changed(scene).empty()) << "a hidden control moves unseen";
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
