// The platform in a web browser: the page's black body is the backdrop, a
// canvas centred on it the scene window; its pixels, pointers, text, sound
// and input are the browser's (web/page.h). A page cannot sleep: the
// browser calls the program for each turn (web/main.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "program/platform.h"
#include "scene/pixel_region.h"

namespace kelmoth::web {

class WebPlatform final : public Platform {
public:
    WebPlatform() = default;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    bool create_backdrop() override;
    void create_scene_window(const ScreenBox& place) override;
    ScreenFacts screen() override;
    void place_windows(const ScreenBox& monitor, const ScreenBox& scene) override;
    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void close_windows() override;
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override;
    PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                              double scale) override;
    PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) override;
    void set_pointer(const NativePointer* pointer) override;
    bool play_clip(const std::uint8_t* riff_image, std::size_t size) override;
    // Takes what the page has queued; it never waits (the page wakes the
    // program when the time has come).
    void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) override;
    void handle_native(std::size_t index) override { (void)index; }

    // The page's input, for the next turn.
    void queue(const InputEvent& event);
    // Draws what changed since the browser last showed a frame: the scene
    // as it is now, so the turns between two of its frames cost one drawing.
    void draw_changes();
    // Whether input waits beyond what the last batch could take.
    bool input_waits() const { return !queued_.empty(); }

private:
    ScreenBox scene_;
    // The scene to draw at the browser's next frame, and where it changed.
    PixelBuffer frame_;
    double scale_ = 1;
    WindowPicture over_;
    PixelRegion changed_;
    bool scene_created_ = false;
    std::vector<std::uint8_t> rgba_;  // the pixels of the last frame, as the page takes them
    std::vector<InputEvent> queued_;
};

}  // namespace kelmoth::web
