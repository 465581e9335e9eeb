#include "sdl/sdl_platform.h"

#include <SDL_syswm.h>

#include <cstdlib>

#include "assets/resources.h"
#include "scene/picture_files.h"
#include "scene/scene_layout.h"
#include "sdl/x11/display_loss.h"
#include "sdl/sdl_label.h"
#include "sdl/sdl_pictures.h"
#include "sdl/start_checks.h"
#include "sdl/x11/x11_crossings.h"
#include "sdl/x11/x_desktop.h"

namespace kelmoth::sdl {

namespace {

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kOperationFailed, source, SDL_GetError());
}

// The backdrop is plain black. On X the server paints it from the window's
// background colour, so it costs the program nothing, now or on any expose;
// elsewhere it is filled through the window surface.
void paint_black(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
        Display* display = system.info.x11.display;
        XSetWindowBackground(display, system.info.x11.window, BlackPixel(display, DefaultScreen(display)));
        XClearWindow(display, system.info.x11.window);
        XFlush(display);
        return;
    }
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
}

// A pointer made by SDL; freed with the last picture that uses it.
class SdlPointer : public NativePointer {
public:
    explicit SdlPointer(Cursor cursor) : cursor_(std::move(cursor)) {}
    SDL_Cursor* cursor() const { return cursor_.get(); }

private:
    Cursor cursor_;
};

}  // namespace

bool SdlPlatform::create_backdrop() {
    create_form2();
    if (!desktop::claim_display(form2_.get())) return false;
    desktop::watch_screen(form2_.get());
    return true;
}

void SdlPlatform::create_form2() {
    // Created hidden, placed once the monitor is known.
    const auto create = [this] {
        form2_.reset(SDL_CreateWindow(layout::kForm2.title, 0, 0, layout::kForm2.width, layout::kForm2.height,
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
        if (!form2_) fail("Form2");
    };
    create();
    if (const auto visual = desktop::other_than_default_visual(form2_.get())) {
        // Both windows take the screen's own visual, like everything else on it.
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual->c_str());
        create();
    }
    Surface icon = surface_of(decode_icon(assets::moon_picture(), "Form2"), "Form2");
    SDL_SetWindowIcon(form2_.get(), icon.get());
    desktop::set_window_class(form2_.get());
    desktop::mark_borderless(form2_.get());
    if (layout::kForm2.maximized) desktop::mark_full_screen(form2_.get());
}

void SdlPlatform::create_scene_window(const ScreenBox& place) {
    form1_.reset(SDL_CreateWindow(layout::kForm1.title, place.x, place.y, place.width, place.height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR));
    if (!form1_) fail("Form1");
    desktop::set_window_class(form1_.get());
    desktop::mark_borderless(form1_.get());
    // The scene stays above the backdrop, also under a window manager: it
    // belongs to the backdrop, and says so before it is first mapped.
    if (form2_) SDL_SetWindowModalFor(form1_.get(), form2_.get());
    presenter_ = presenter_for(form1_.get());  // says why, if this display cannot show it
}

ScreenFacts SdlPlatform::screen() {
    SDL_Rect bounds{0, 0, layout::kForm2.width, layout::kForm2.height};
    if (const auto found = desktop::monitors(form2_.get())) {
        const ScreenBox& box = found->boxes[found->under_pointer];
        bounds = {box.x, box.y, box.width, box.height};
    } else if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        fail("Form2");
    }
    const char* gdk_scale = std::getenv("GDK_SCALE");
    return {.monitor = {bounds.x, bounds.y, bounds.w, bounds.h},
            .desktop_scale = desktop_scale(gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
                                           desktop::xft_dpi(form2_.get()))};
}

void SdlPlatform::place_windows(const ScreenBox& monitor, const ScreenBox& scene) {
    SDL_SetWindowPosition(form2_.get(), monitor.x, monitor.y);
    SDL_SetWindowSize(form2_.get(), monitor.width, monitor.height);
    if (!form1_) return;
    SDL_SetWindowSize(form1_.get(), scene.width, scene.height);
    SDL_SetWindowPosition(form1_.get(), scene.x, scene.y);
}

void SdlPlatform::show_window(Window window) {
    SDL_Window* shown = sdl_window(window);
    SDL_ShowWindow(shown);
    ignore_crossing_events(shown);
    desktop::ask_above(shown);
    if (window == Window::Form2) paint_black(shown);
    if (window == Window::Form1) SDL_RaiseWindow(shown);
}

void SdlPlatform::enable_window(Window window, bool enabled) {
    if (window != Window::Form2) return;
    form2_enabled_ = enabled;
    if (!enabled) keep_scene_in_front();
}

void SdlPlatform::keep_scene_in_front() {
    if (closed_ || !form1_ || !form2_ || form2_enabled_) return;
    if (!backdrop_above_others_ && desktop::others_above(form2_.get(), form1_.get())) {
        // Shown afresh, it goes on top of the layer it now asks for.
        backdrop_above_others_ = true;  // once: then the window manager decides
        SDL_HideWindow(form2_.get());
        desktop::mark_above_only(form2_.get());
        SDL_ShowWindow(form2_.get());
        paint_black(form2_.get());
        bring_to_front();
    }
    if (SDL_GetKeyboardFocus() == form2_.get() || desktop::stacked_above(form2_.get(), form1_.get()))
        SDL_RaiseWindow(form1_.get());
}

void SdlPlatform::backdrop_exposed() {
    paint_black(form2_.get());
    // The backdrop drawn over the scene has been raised above it.
    keep_scene_in_front();
}

void SdlPlatform::window_hidden(Window window) {
    SDL_Window* hidden = sdl_window(window);
    if (closed_ || !hidden || !desktop::hidden_for_good(hidden)) return;
    SDL_ShowWindow(hidden);  // its exposure brings its pixels back
    if (window == Window::Form2) paint_black(hidden);
    keep_scene_in_front();
}

void SdlPlatform::bring_to_front() {
    if (!form2_ || !form1_) return;
    desktop::activate(form2_.get());
    desktop::activate(form1_.get());
}

void SdlPlatform::close_windows() {
    closed_ = true;
    display_failures_expected();  // the windows go from here on
    if (form1_) SDL_HideWindow(form1_.get());
    if (form2_) SDL_HideWindow(form2_.get());
}

void SdlPlatform::show_pixels(PixelBuffer frame, const PixelRect& area, double scale) {
    int width = 0, height = 0;
    SDL_GetWindowSize(form1_.get(), &width, &height);
    presenter_->show(frame, area, scale, width, height);
}

PixelImage SdlPlatform::render_caption(const char* caption, const char* font, int points, Colour colour) {
    return image_of(sdl::render_caption(caption, font, points, colour));
}

PointerRef SdlPlatform::make_pointer(const PixelImage& picture, int hot_x, int hot_y) {
    Surface surface = surface_of(picture, "make_pointer");
    Cursor cursor(SDL_CreateColorCursor(surface.get(), hot_x, hot_y));
    if (!cursor) throw RaisedError(errors::kInvalidPicture, "make_pointer", SDL_GetError());
    return std::make_shared<const SdlPointer>(std::move(cursor));
}

SDL_Cursor* SdlPlatform::arrow() {
    if (!arrow_) arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    return arrow_.get();
}

void SdlPlatform::set_pointer(const NativePointer* pointer) {
    SDL_Cursor* wanted = pointer ? static_cast<const SdlPointer*>(pointer)->cursor() : arrow();
    if (wanted) SDL_SetCursor(wanted);
}

bool SdlPlatform::play_clip(const std::uint8_t* riff_image, std::size_t size) {
    return sound_.play(riff_image, size);
}

std::string SdlPlatform::start_failure(const RaisedError& error) {
    // The libraries fail with messages that hide a shortage of memory or
    // descriptors.
    return resource_shortage(error.description).value_or(error.description);
}

}  // namespace kelmoth::sdl
