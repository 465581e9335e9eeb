// The window services over SDL2: the backdrop and the scene window, the
// scene's controls, drawing, pointers, timers, resources and sound.
//
// Form1's drawing lives in a canvas of its own; the window shows the canvas
// with the visible controls over it. Only what changed is composed and shown
// again: a frame that copies the background over the canvas changes just the
// pixels the discs covered, so that is all the window is sent.
//
// The handlers work in the design's pixels; the windows show them at a
// scale that suits the screen (program/screen_fit.h): pictures, pointers and the
// pointer's position are scaled on the way in and out, nowhere else.
#pragma once


#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "program/deadline_timer.h"
#include "program/pixel_rect.h"
#include "program/scene_layout.h"
#include "sdl/scene_presenter.h"
#include "program/screen_fit.h"
#include "sdl/sdl_handles.h"
#include "sdl/sdl_pictures.h"
#include "sdl/sdl_sound.h"
#include "core/services.h"

namespace kelmoth::sdl {

class SdlServices final : public WindowServices {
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

    // For the event loop.
    bool ended() const { return ended_; }
    // Whether the program ended because the scene could not be shown.
    bool failed() const { return failed_; }
    // Screen pixels per design pixel.
    double scale() const { return scale_; }
    // A position in Form1's window as a position in the design's pixels.
    SDL_FPoint design_point(int x, int y) const;
    DeadlineTimer& timer(Timer timer) { return timers_[static_cast<std::size_t>(timer)]; }
    const layout::ControlStates& controls() const { return controls_; }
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
    // The pointer is at (x, y) in Form1's pixels, or outside Form1.
    void pointer_moved(std::optional<SDL_FPoint> over_form1);

    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    SizeF drawing_area_size(Window window) override;
    DeviceContext device_context(Drawable drawable) override;
    void set_fore_colour(Window window, Colour colour) override;
    void set_fill_colour(Window window, Colour colour) override;
    void draw_circle(Window window, float x, float y, float radius) override;
    void clear_window(Window window) override;
    void set_pointer_style(Window window, PointerStyle style) override;
    void set_custom_pointer(Window window, PictureRef picture) override;
    void set_visible(Control control, bool visible) override;
    float left(Control control) override;
    float top(Control control) override;
    void move(Control control, float left, float top) override;
    void set_timer_enabled(Timer timer, bool enabled) override;
    std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) override;
    PictureRef load_resource_icon(int id) override;
    std::int32_t bit_blt(DeviceContext dest, int x, int y, int width, int height,
                         DeviceContext src, int sx, int sy, std::uint32_t rop) override;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override;
    void end_program() override;
    [[noreturn]] void raise_error(std::int32_t number, const std::string& source,
                                  const std::string& description) override;

private:
    void create_form2();
    void create_form1();
    void place_form1();
    void bring_to_front();
    void scale_pointers();
    void cannot_show(const RaisedError& error);
    void require_form1(const char* source) const;
    SDL_Surface* surface_of(DeviceContext context) const;
    void compose(SDL_Surface* target, const PixelRect& area);
    void changed(const PixelRect& area) { dirty_ = dirty_.united(area.clipped(canvas_->w, canvas_->h)); }
    PixelRect whole_canvas() const { return {0, 0, canvas_->w, canvas_->h}; }
    PixelRect box_of(const layout::ControlState& control) const;
    bool copies_whole_background(SDL_Surface* to, SDL_Surface* from, int x, int y, int width,
                                 int height, int sx, int sy) const;
    void refresh_pointer();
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

    // Form1's pixels, and the pictures of its design.
    Surface canvas_;
    Surface background_;  // PicGrande's picture: the copy source of a frame
    Surface quit_picture_;
    Surface moon_picture_;
    Surface caption_;
    Surface frame_;  // the canvas with the visible controls over it, as shown
    layout::ControlStates controls_ = layout::initial_control_states();
    Colour fore_colour_ = 0;
    Colour fill_colour_ = 0;
    PixelRect dirty_;  // changed since the window was last shown
    // While `canvas_is_background_`, the canvas holds the background picture
    // everywhere outside `drawn_on_background_`.
    bool canvas_is_background_ = false;
    PixelRect drawn_on_background_;

    // Pointers: the design's hand, the system arrow, Form1's custom one.
    Cursor hand_;
    Cursor arrow_;
    PointerStyle pointer_style_ = layout::kForm1PointerStyle;
    IconPointers icon_pointers_;
    std::shared_ptr<const PointerPicture> custom_pointer_;
    std::optional<SDL_FPoint> pointer_;  // where it is over Form1, if it is
    SDL_Cursor* shown_cursor_ = nullptr;

    std::array<DeadlineTimer, 3> timers_;
    SoundPlayer sound_;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace kelmoth::sdl
