// The scene's pixels reach its X window the same whether they go through
// shared memory or through the socket (a server without MIT-SHM, as a remote
// display is): whole, scaled, and a changed area alone after it; at scale 1
// composed in the shared memory itself where there is some.
#include "tests/sdl/x_fixture.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "scene/pixel_scaling.h"

namespace kelmoth::sdl {
namespace {

// The design's 800 x 600 pixels in a window of its size at `scale`.
struct Showing {
    double scale;
    int width, height;
};
constexpr Showing kReduced{0.4, 320, 240}, kWhole{1, 800, 600};

class Presenting {
public:
    explicit Presenting(Showing showing) : showing_(showing), pixels_(800 * 600) {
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
        const auto [scale, width, height] = showing_;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
        scale_pixels(frame(), scale, {0, 0, width, height}, PixelConverter::true_colour(4, 0xFF0000, 0xFF00, 0xFF),
                     reinterpret_cast<std::uint8_t*>(out.data()), width * 4);
        for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
        return out;
    }

    // Shows `area` as the program does: at scale 1 composed in the window's
    // memory where the platform offers it. Whether it did.
    bool show(SdlPlatform& platform, const PixelRect& area) {
        const PixelBuffer window = showing_.scale == 1 ? platform.window_memory(area) : PixelBuffer{};
        if (!window.pixels) {
            platform.show_pixels(frame(), area, showing_.scale, {});
            return false;
        }
        copy_pixels(window, area.left, area.top, area.width(), area.height(), frame(), area.left, area.top);
        platform.show_pixels(window, area, 1, {});
        return true;
    }

private:
    Showing showing_;
    std::vector<std::uint32_t> pixels_;
};

// The window's pixels as another client reads them, once the frame has
// ended and the platform's requests have reached the server (the loop reads
// events, the frame's end, and flushes before it sleeps).
std::vector<std::uint32_t> window_pixels(SdlPlatform& platform, Display* platform_display, Display* display,
                                         ::Window window, Showing showing) {
    std::vector<InputEvent> batch;
    platform.read_events(0, 256, batch);
    XSync(platform_display, False);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(showing.width),
                              static_cast<unsigned>(showing.height), AllPlanes, ZPixmap);
    std::vector<std::uint32_t> shown;
    for (int y = 0; y < showing.height; ++y)
        for (int x = 0; x < showing.width; ++x) shown.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return shown;
}

// Whether every frame was composed in the window's memory.
bool shows_whole_frames_and_changed_areas(Display* platform_display, Display* other, ::Window scene,
                                          SdlPlatform& platform, Showing showing) {
    platform.place_windows({0, 0, 1024, 768}, {0, 0, showing.width, showing.height});
    platform.show_window(Window::Form2);
    platform.show_window(Window::Form1);
    Presenting scene_pixels(showing);
    bool in_window_memory = scene_pixels.show(platform, {0, 0, 800, 600});
    EXPECT_EQ(window_pixels(platform, platform_display, other, scene, showing), scene_pixels.expected());
    std::vector<InputEvent> batch;
    for (int frame = 0; frame < 20; ++frame) {  // overlapping, faster than the server can read them
        platform.read_events(0, 256, batch);      // as the loop does between frames
        // Large areas, and small ones sent along with the request; every
        // other frame a few areas, the last of them small or large.
        const int size = frame % 2 ? 30 : 80;
        std::vector<PixelRect> changed{{100 + frame * 10, 100, 100 + frame * 10 + size, 100 + size * 3 / 4}};
        if (frame % 4 >= 2) {
            changed.push_back({400, 300 + frame * 5, 490, 380 + frame * 5});
            changed.push_back({300 + frame * 3, 400, 300 + frame * 3 + size, 400 + size});
        }
        for (const PixelRect& area : changed) {
            scene_pixels.paint(area, 0xFF000000u | static_cast<std::uint32_t>(frame * 0x0A0B0C + area.top));
            in_window_memory = scene_pixels.show(platform, area) && in_window_memory;
        }
    }
    EXPECT_EQ(window_pixels(platform, platform_display, other, scene, showing), scene_pixels.expected());
    return in_window_memory;
}

// Screens that hold the whole design (the later size stands).
class XPresenterShared : public PlatformOnVirtualDisplay {
protected:
    XPresenterShared() : PlatformOnVirtualDisplay({"-screen", "0", "1024x768x24"}) {}
};

class XPresenterThroughTheSocket : public PlatformOnVirtualDisplay {
protected:
    XPresenterThroughTheSocket()
        : PlatformOnVirtualDisplay({"-screen", "0", "1024x768x24", "-extension", "MIT-SHM"}) {}
};

TEST_F(XPresenterShared, TheScalerWritesIntoMemoryTheServerReads) {
    EXPECT_FALSE(shows_whole_frames_and_changed_areas(display_, other_, scene_, *platform_, kReduced));
    EXPECT_TRUE(platform_->shares_memory());
}

TEST_F(XPresenterShared, AtScaleOneTheSceneIsComposedInThatMemory) {
    EXPECT_TRUE(shows_whole_frames_and_changed_areas(display_, other_, scene_, *platform_, kWhole));
    EXPECT_TRUE(platform_->shares_memory());
}

// A turn that finds input already read (a round trip read it, as the
// pointer query of a screen change does) skips the flush before the wait;
// the next frame that writes where the server is still to read must send
// the put it waits for, not wait for good.
TEST_F(XPresenterShared, AFrameWaitingForAPutStillInTheQueueSendsIt) {
    platform_->place_windows({0, 0, 1024, 768}, {0, 0, 800, 600});
    platform_->show_window(Window::Form2);
    platform_->show_window(Window::Form1);
    std::vector<InputEvent> batch;
    platform_->read_events(0, 256, batch);
    XEvent news{};
    news.xexpose.type = Expose;
    send(scene_, news);  // read by a round trip: the next turn takes it without a wait
    Presenting scene_pixels(kWhole);
    ASSERT_TRUE(scene_pixels.show(*platform_, {0, 0, 800, 600}));
    platform_->read_events(0, 256, batch);
    ASSERT_FALSE(batch.empty());
    scene_pixels.paint({0, 0, 800, 600}, 0xFF123456u);
    EXPECT_TRUE(scene_pixels.show(*platform_, {0, 0, 800, 600}));  // waited for good on the old code
    platform_->read_events(0, 256, batch);
    EXPECT_EQ(window_pixels(*platform_, display_, other_, scene_, kWhole), scene_pixels.expected());
}

TEST_F(XPresenterThroughTheSocket, AServerWithoutSharedMemoryGetsThePixelsSent) {
    for (const Showing showing : {kReduced, kWhole}) {
        EXPECT_FALSE(shows_whole_frames_and_changed_areas(display_, other_, scene_, *platform_, showing))
            << "at scale " << showing.scale;
        EXPECT_FALSE(platform_->shares_memory());
    }
}

}  // namespace
}  // namespace kelmoth::sdl
