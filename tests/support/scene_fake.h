// The platform-free half of the window services with a platform that does
// nothing: windows, pointers, resources and sound are no-ops. For tests of
// the scene, the timers and the event dispatch.
#pragma once

#include "scene/scene_services.h"

namespace kelmoth::testing {

class SceneFake : public SceneServices {
public:
    // Creates Form1's scene with plain pictures of the design's sizes: the
    // background a flat `background` colour, the controls opaque white.
    void create(std::uint32_t background = 0xFF000066) {
        create_scene({.background = PixelImage(800, 600, background),
                      .quit = PixelImage(32, 32, 0xFFFFFFFF),
                      .moon = PixelImage(32, 32, 0xFFFFFFFF),
                      .caption = PixelImage(111, 18, 0xFFFFFFFF)});
    }
    Scene& scene() { return scene_; }
    int pointer_shows = 0;  // how often the platform was asked to show the pointer
    bool windows_closed = false;
    int screen_fits = 0;  // how often the scene was fitted to the screen again

    void show_window(Window) override {}
    void enable_window(Window, bool) override {}
    void set_custom_pointer(Window, PictureRef) override {}
    std::vector<std::uint8_t> load_resource_bytes(int, const std::string&) override { return {}; }
    PictureRef load_resource_icon(int) override { return nullptr; }
    std::int32_t play_sound(const std::uint8_t*, std::size_t, std::uint32_t) override { return 0; }
    void fit_to_screen() override { ++screen_fits; }

private:
    SizeF backdrop_size() override { return {1280, 1024}; }
    void show_pointer() override { ++pointer_shows; }
    void close_windows() override { windows_closed = true; }
};

}  // namespace kelmoth::testing
