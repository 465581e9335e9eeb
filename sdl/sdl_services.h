// The window services over SDL2 and X11: the backdrop and the scene window,
// pointers, resources and sound. What Form1 shows is kept by the scene
// (program/scene.h); this shows what changed of it.
//
// The handlers work in the design's pixels; the windows show them at a
// scale that suits the screen (program/screen_fit.h): pictures, pointers and the
// pointer's position are scaled on the way in and out, nowhere else.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "program/pixel_rect.h"
#include "program/scene_layout.h"
#include "program/scene_services.h"
#include "sdl/scene_presenter.h"
#include "program/screen_fit.h"
#include "sdl/sdl_handles.h"
#include "sdl/sdl_pictures.h"
#include "sdl/sdl_sound.h"

namespace kelmoth::sdl {

class SdlServices final : public SceneServices {
public:
    // `requested_scale`, if given, replaces the desktop's own scale.
    explicit SdlServices(std::optional<double> requested_scale = std::nullopt);
    SdlServices(const SdlServices&) = delete;
    SdlServices& operator=(const SdlServices&) = delete;
    ~SdlServices() override;

    // Runs a window's load event when the window is created.
    std::function<void(Window)> on_load;

    // Creates Form2 and runs its load event: the program's start. Returns
    // false, having shown nothing, when the program already runs on this
    // display; that one is asked to come to the front.
    bool start();

    // Screen pixels per design pixel.
    double scale() const { return scale_; }
    // A position in Form1's window as a position in the design's pixels.
    ScenePoint design_point(int x, int y) const;
    // Which of the program's windows an SDL window id belongs to, if any.
    std::optional<Window> window_of(Uint32 window_id) const;
    // The SDL window of one of the program's windows, if it exists.
    SDL_Window* sdl_window(Window window) const { return window == Window::Form1 ? form1_.get() : form2_.get(); }
    // Shows what changed since the last call.
    void present();
    // The window system asks for a window's pixels again.
    void repaint(Window window);
    // The backdrop gained focus, or may have been raised over the scene:
    // bring the scene back in front if it is not.
    void keep_scene_in_front();
    // Another client hid a window: the program shows it again.
    void window_hidden(Window window);
    // An X event SDL does not handle itself: screen changes, a second start.
    void system_event(const SDL_SysWMmsg& message);
    // The screen or its monitors changed: cover the monitor again, and scale
    // and centre the scene on it.
    void fit_to_screen();

    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void set_custom_pointer(Window window, PictureRef picture) override;
    std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) override;
    PictureRef load_resource_icon(int id) override;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override;

private:
    SizeF backdrop_size() override;
    void show_pointer() override;
    void close_windows() override;
    void create_form2();
    void create_form1();
    void place_form1();
    void bring_to_front();
    void scale_pointers();
    void cannot_show(const RaisedError& error);
    SDL_Cursor* arrow();

    WindowHandle form2_;
    WindowHandle form1_;
    bool form2_enabled_ = true;
    bool backdrop_above_others_ = false;  // kept above rather than full screen

    // The monitor the backdrop covers, and the scene's scale on it.
    std::optional<double> requested_scale_;
    ScreenBox monitor_;
    double scale_ = 1;
    std::unique_ptr<ScenePresenter> presenter_;

    PixelImage frame_;  // the scene as last composed for the window

    // Pointers: the design's hand, the system arrow, Form1's custom one.
    Cursor hand_;
    Cursor arrow_;
    IconPointers icon_pointers_;
    std::shared_ptr<const PointerPicture> custom_pointer_;
    SDL_Cursor* shown_cursor_ = nullptr;

    SoundPlayer sound_;
};

}  // namespace kelmoth::sdl
