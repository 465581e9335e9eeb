// The platform over SDL2 and X11: the backdrop and the scene window, their
// pixels, pointers and sound, and SDL's events as the program's input.
// What the windows show, and when, is decided above (program/platform.h).
#pragma once

#include <memory>
#include <vector>

#include "program/platform.h"
#include "sdl/scene_presenter.h"
#include "sdl/sdl_handles.h"
#include "sdl/sdl_sound.h"

namespace kelmoth::sdl {

class SdlPlatform final : public Platform {
public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool create_backdrop() override;
    void create_scene_window(const ScreenBox& place) override;
    ScreenFacts screen() override;
    void place_windows(const ScreenBox& monitor, const ScreenBox& scene) override;
    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void close_windows() override;
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale) override;
    PixelImage render_caption(const char* caption, const char* font, int points, Colour colour) override;
    PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) override;
    void set_pointer(const NativePointer* pointer) override;
    bool play_clip(const std::uint8_t* riff_image, std::size_t size) override;
    void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) override;
    void handle_native(std::size_t index) override;
    std::string start_failure(const RaisedError& error) override;

private:
    // Which of the program's windows an SDL window id belongs to, if any.
    std::optional<Window> window_of(Uint32 window_id) const;
    SDL_Window* sdl_window(Window window) const { return window == Window::Form1 ? form1_.get() : form2_.get(); }
    void create_form2();
    InputEvent input_of(const SDL_Event& event, std::size_t index) const;
    InputEvent pointer_input(InputKind kind, Uint32 window_id, int x, int y, std::int16_t button) const;
    void handle_window_event(const SDL_WindowEvent& event);
    // The backdrop gained focus, or may have been raised over the scene:
    // bring the scene back in front if it is not.
    void keep_scene_in_front();
    // The window system asks for the backdrop's pixels again.
    void backdrop_exposed();
    // Another client hid a window: the program shows it again.
    void window_hidden(Window window);
    // A second start asks this one to come to the front.
    void bring_to_front();
    SDL_Cursor* arrow();

    WindowHandle form2_;
    WindowHandle form1_;
    bool form2_enabled_ = true;
    bool backdrop_above_others_ = false;  // kept above rather than full screen
    bool closed_ = false;
    std::unique_ptr<ScenePresenter> presenter_;
    Cursor arrow_;
    SoundPlayer sound_;
    std::vector<SDL_Event> events_;  // the last batch as SDL gave it
};

}  // namespace kelmoth::sdl
