// Window services for the bench programs: Form1 and PicGrande are plain pixel
// buffers, circles and block copies are done with the raster functions, and
// everything else does nothing. Header only: each bench program is one file.
#pragma once

#include <vector>

#include "scene/raster.h"
#include "core/services.h"

namespace kelmoth::bench {

constexpr int kSceneWidth = 800;
constexpr int kSceneHeight = 600;

// The store starts zero-filled with 480,000 pixels. The view owns nothing, so it holds only while
// the store is neither resized nor destroyed. Rows lie end to end, hence a pitch equal to the
// width.
struct Pixels {
    std::vector<std::uint32_t> store =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kSceneWidth * kSceneHeight));
    PixelBuffer view() { return {store.data(), kSceneWidth, kSceneHeight, kSceneWidth}; }
};

class PixelServices : public WindowServices {
public:
    Pixels form1, background;

    // Form1 gets its own handle and whatever else is asked for gets the background's; pixels_of
    // turns the handle back into a buffer.
    DeviceContext device_context(Drawable drawable) override {
        return {drawable == Drawable::Form1 ? kForm1 : kBackground};
    }
    // Converted once here and kept until the next call, whichever window is named, so a disc takes
    // the colours set last. StepChain sets both before each disc.
    void set_fore_colour(Window, Colour colour) override { fore_ = argb_of(colour); }
    void set_fill_colour(Window, Colour colour) override { fill_ = argb_of(colour); }
    void draw_circle(Window, float x, float y, float radius) override {
        draw_disc(form1.view(), x, y, radius, fore_, fill_);
    }
    // The raster operation is ignored: the pixels are copied plainly whatever is asked. The 1 is
    // the interface's non-zero success value.
    std::int32_t bit_blt(DeviceContext dest, int x, int y, int width, int height, DeviceContext src,
                         int sx, int sy, std::uint32_t) override {
        copy_pixels(pixels_of(dest), x, y, width, height, pixels_of(src), sx, sy);
        return 1;
    }
    // Has to throw rather than do nothing, because HSV_to_RGB counts on not coming back from it.
    [[noreturn]] void raise_error(std::int32_t number, const std::string& source,
                                  const std::string& description) override {
        throw RaisedError(number, source, description);
    }

    void show_window(Window) override {}
    void enable_window(Window, bool) override {}
    SizeF drawing_area_size(Window) override { return {kSceneWidth, kSceneHeight}; }
    void clear_window(Window) override {}
    void set_pointer_style(Window, PointerStyle) override {}
    void set_custom_pointer(Window, PictureRef) override {}
    void set_visible(Control, bool) override {}
    float left(Control) override { return 0; }
    float top(Control) override { return 0; }
    void move(Control, float, float) override {}
    void set_timer_enabled(Timer, bool) override {}
    // An empty block and, below, a null picture stand for resources; set_custom_pointer here drops
    // the null that Form1_MouseMove would pass on.
    std::vector<std::uint8_t> load_resource_bytes(int, const std::string&) override { return {}; }
    PictureRef load_resource_icon(int) override { return nullptr; }
    std::int32_t play_sound(const std::uint8_t*, std::size_t, std::uint32_t) override { return 0; }
    void end_program() override {}

private:
    // Numbered from 1 because a handle of 0 is never valid.
    static constexpr std::uintptr_t kForm1 = 1, kBackground = 2;
    PixelBuffer pixels_of(DeviceContext dc) { return dc.handle == kForm1 ? form1.view() : background.view(); }
    std::uint32_t fore_ = 0, fill_ = 0;
};

}  // namespace kelmoth::bench
