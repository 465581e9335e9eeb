// The scene's pixels reach its X window the same whether they go through
// shared memory or through the socket (a server without MIT-SHM, as a remote
// display is): whole, scaled, and a changed area alone after it.
#include "tests/sdl/x_fixture.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "scene/pixel_scaling.h"

namespace kelmoth::sdl {
namespace {

constexpr double kScale = 0.4;  // the 800 x 600 design in the 320 x 240 window

class Presenting {
public:
    Presenting() : pixels_(800 * 600) {
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    PixelBuffer frame() { return {pixels_.data(), 800, 600, 800}; }
    void paint(const PixelRect& area, std::uint32_t colour) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) pixels_[static_cast<std::size_t>(y) * 800 + x] = colour;
    }

    // What the window should show at 0xRRGGBB, scaled as the program scales.
    std::vector<std::uint32_t> expected() {
        std::vector<std::uint32_t> out(320 * 240);
        scale_pixels(frame(), kScale, {0, 0, 320, 240}, PixelConverter::true_colour(4, 0xFF0000, 0xFF00, 0xFF),
                     reinterpret_cast<std::uint8_t*>(out.data()), 320 * 4);
        for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
        return out;
    }

private:
    std::vector<std::uint32_t> pixels_;
};

// The window's pixels as another client reads them, once the platform's
// requests have reached the server (the loop flushes before it sleeps).
std::vector<std::uint32_t> window_pixels(Display* platform_display, Display* display, ::Window window) {
    XSync(platform_display, False);
    XImage* image = XGetImage(display, window, 0, 0, 320, 240, AllPlanes, ZPixmap);
    std::vector<std::uint32_t> shown;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) shown.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return shown;
}

void shows_whole_frames_and_changed_areas(Display* platform_display, Display* other, ::Window scene,
                                          SdlPlatform& platform) {
    platform.show_window(Window::Form1);
    Presenting scene_pixels;
    platform.show_pixels(scene_pixels.frame(), {0, 0, 800, 600}, kScale);
    EXPECT_EQ(window_pixels(platform_display, other, scene), scene_pixels.expected());
    std::vector<InputEvent> batch;
    for (int frame = 0; frame < 20; ++frame) {  // overlapping, faster than the server can read them
        platform.read_events(0, 256, batch);      // as the loop does between frames
        const PixelRect changed{100 + frame * 10, 100, 180 + frame * 10, 160};
        scene_pixels.paint(changed, 0xFF000000u | static_cast<std::uint32_t>(frame * 0x0A0B0C));
        platform.show_pixels(scene_pixels.frame(), changed, kScale);
    }
    EXPECT_EQ(window_pixels(platform_display, other, scene), scene_pixels.expected());
}

class XPresenterShared : public PlatformOnVirtualDisplay {};

class XPresenterThroughTheSocket : public PlatformOnVirtualDisplay {
protected:
    XPresenterThroughTheSocket() : PlatformOnVirtualDisplay({"-extension", "MIT-SHM"}) {}
};

TEST_F(XPresenterShared, TheScalerWritesIntoMemoryTheServerReads) {
    shows_whole_frames_and_changed_areas(display_, other_, scene_, *platform_);
    EXPECT_TRUE(platform_->shares_memory());
}

TEST_F(XPresenterThroughTheSocket, AServerWithoutSharedMemoryGetsThePixelsSent) {
    shows_whole_frames_and_changed_areas(display_, other_, scene_, *platform_);
    EXPECT_FALSE(platform_->shares_memory());
}

}  // namespace
}  // namespace kelmoth::sdl
