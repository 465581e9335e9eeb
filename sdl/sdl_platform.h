// The platform on Linux: the backdrop and the scene window on the X display,
// their pixels, pointers and input read straight from the X connection, the
// prompt's text through SDL_ttf and the sound through SDL's audio. What the
// windows show, and when, is decided above (program/platform.h).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "program/platform.h"
#include "sdl/close_signals.h"
#include "sdl/sdl_sound.h"
#include "sdl/x11/x_presenter.h"

namespace kelmoth::sdl {

class SdlPlatform final : public Platform {
public:
    // On the open display, which outlives the platform.
    explicit SdlPlatform(Display* display);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool create_backdrop() override;
    void create_scene_window(const ScreenBox& place) override;
    ScreenFacts screen() override;
    void place_windows(const ScreenBox& monitor, const ScreenBox& scene) override;
    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void close_windows() override;
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override;
    PixelBuffer window_memory(const PixelRect& area) override;
    PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                              double scale) override;
    PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) override;
    void set_pointer(const NativePointer* pointer) override;
    bool play_clip(const std::uint8_t* riff_image, std::size_t size) override;
    void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) override;
    void handle_native(std::size_t index) override;
    std::string start_failure(const RaisedError& error) override;

    // Whether frames go through shared memory (for tests).
    bool shares_memory() const { return presenter_ && presenter_->shares_memory(); }

private:
    // Which of the program's windows an X window is, if any.
    std::optional<Window> window_of(::Window window) const;
    ::Window x_window(Window window) const { return window == Window::Form1 ? form1_ : form2_; }
    // A place on the screen as a place within the backdrop.
    ScreenBox within_backdrop(const ScreenBox& place) const;
    // Turns what Xlib has queued into input, up to `limit` events in `batch`.
    void take_queued(std::size_t limit, std::vector<InputEvent>& batch);
    // Sends what the server has been asked, then sleeps until the deadline,
    // or without one until the display or a signal has something: true if a
    // signal asked the program to close.
    bool wait(std::optional<int> timeout_ms);
    // Sends what Xlib and XCB hold for the server.
    void send_requests();
    // The program's input for an X event; nothing for what concerns no one.
    std::optional<InputEvent> input_of(XEvent& event);
    InputEvent pointer_input(InputKind kind, ::Window window, int x, int y, unsigned state,
                             std::int16_t button) const;
    InputEvent native(const XEvent& event);
    void handle_focus(const XFocusChangeEvent& event);
    // Another client hid a window, or its window manager let it go hidden:
    // the program shows it again.
    void window_hidden(Window window);
    // The scene shows: unless one of the program's windows has the keyboard,
    // the program takes it, through the window manager if there is one.
    void scene_mapped();
    // A second start asks this one to come to the front.
    void bring_to_front();

    Display* display_;
    ::Window form2_ = None;
    ::Window form1_ = None;
    ScreenBox scene_place_;
    ScreenBox monitor_;  // where the backdrop is
    bool closed_ = false;
    bool escape_down_ = false;  // a held Escape's repeats are not new presses
    ::Window focus_ = None;     // which of the program's windows has the keyboard
    std::unique_ptr<x11::XPresenter> presenter_;
    ::Cursor arrow_ = None;
    CloseSignals close_signals_;
    SoundPlayer sound_;
    std::vector<XEvent> natives_;  // the last batch's events for handle_native
    unsigned long xlib_holds_nothing_at_ = 0;  // Xlib's next request number when it last sent all
};

}  // namespace kelmoth::sdl
