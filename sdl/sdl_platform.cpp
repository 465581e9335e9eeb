#include "sdl/sdl_platform.h"

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>

#include <cstdlib>

#include "assets/resources.h"
#include "scene/picture_files.h"
#include "scene/scene_layout.h"
#include "sdl/sdl_label.h"
#include "sdl/sdl_pictures.h"
#include "sdl/start_checks.h"
#include "sdl/x11/display_loss.h"
#include "sdl/x11/x_desktop.h"
#include "sdl/x11/x_pointers.h"
#include "sdl/x11/x_windows.h"

namespace kelmoth::sdl {

namespace {

// Whether a window manager that follows the desktop's conventions runs.
bool window_manager_runs(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
                       items == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

SdlPlatform::SdlPlatform(Display* display) : display_(display) {
    // A held key's repeats come as presses alone, not as release and press.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
}

SdlPlatform::~SdlPlatform() {
    presenter_.reset();
    if (arrow_ != None) XFreeCursor(display_, arrow_);
    if (form1_ != None) XDestroyWindow(display_, form1_);
    if (form2_ != None) XDestroyWindow(display_, form2_);
    XFlush(display_);
}

bool SdlPlatform::create_backdrop() {
    if (!close_signals_.ready()) throw RaisedError(errors::kOperationFailed, "Form2", "no pipe for the signals");
    form2_ = x11::create_backdrop_window(display_, layout::kForm2.title, decode_icon(assets::moon_picture(), "Form2"),
                                         layout::kForm2.maximized);
    arrow_ = XCreateFontCursor(display_, XC_left_ptr);
    XDefineCursor(display_, form2_, arrow_);
    if (!x11::claim_display({display_, form2_})) return false;
    x11::watch_screen(display_);
    return true;
}

void SdlPlatform::create_scene_window(const ScreenBox& place) {
    form1_ = x11::create_scene_window(display_, layout::kForm1.title, form2_, within_backdrop(place));
    scene_place_ = place;
    XDefineCursor(display_, form1_, arrow_);
    presenter_ = std::make_unique<x11::XPresenter>(display_, form1_);  // says why, if this display cannot show it
}

ScreenFacts SdlPlatform::screen() {
    const x11::Monitors found = x11::monitors(display_);
    const char* gdk_scale = std::getenv("GDK_SCALE");
    return {.monitor = found.boxes[found.under_pointer],
            .desktop_scale = desktop_scale(gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
                                           x11::xft_dpi(display_))};
}

void SdlPlatform::place_windows(const ScreenBox& monitor, const ScreenBox& scene) {
    XMoveResizeWindow(display_, form2_, monitor.x, monitor.y, static_cast<unsigned>(monitor.width),
                      static_cast<unsigned>(monitor.height));
    monitor_ = monitor;
    if (form1_ == None) return;
    const ScreenBox inside = within_backdrop(scene);
    XMoveResizeWindow(display_, form1_, inside.x, inside.y, static_cast<unsigned>(inside.width),
                      static_cast<unsigned>(inside.height));
    scene_place_ = scene;
}

ScreenBox SdlPlatform::within_backdrop(const ScreenBox& place) const {
    return {place.x - monitor_.x, place.y - monitor_.y, place.width, place.height};
}

void SdlPlatform::show_window(Window window) {
    XMapRaised(display_, x_window(window));  // sent with the loop's flush before it waits
}

void SdlPlatform::enable_window(Window, bool) {
    // The backdrop takes no input either way, and the scene, inside it,
    // always shows in front of it.
}

void SdlPlatform::window_hidden(Window window) {
    const ::Window hidden = x_window(window);
    if (closed_ || hidden == None) return;
    // The backdrop may be on its way into a window manager's frame; one that
    // let it go hidden cleared what it asks. The scene has no manager.
    if (window == Window::Form2) {
        if (!x11::hidden_for_good({display_, hidden})) return;
        if (!x11::in_a_frame({display_, hidden}))
            x11::set_backdrop_states(display_, hidden, layout::kForm2.maximized);
    }
    XMapRaised(display_, hidden);  // its exposure brings its pixels back
}

void SdlPlatform::scene_mapped() {
    if (closed_ || focus_ != None) return;  // the keyboard is already the program's
    if (window_manager_runs(display_)) {
        // The manager gives the keyboard to the backdrop; what is typed over
        // the scene comes to the scene from there.
        x11::activate({display_, form2_});
        return;
    }
    RefusalsCaught hidden_again(display_);  // another client may have hidden it meanwhile
    XSetInputFocus(display_, form1_, RevertToParent, CurrentTime);
}

void SdlPlatform::bring_to_front() {
    if (form2_ != None) x11::activate({display_, form2_});
}

void SdlPlatform::close_windows() {
    closed_ = true;
    display_failures_expected();  // the windows go from here on
    if (form1_ != None) XUnmapWindow(display_, form1_);
    if (form2_ != None) XUnmapWindow(display_, form2_);
    XFlush(display_);
}

void SdlPlatform::show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) {
    presenter_->show(frame, area, scale, over, scene_place_.width, scene_place_.height);
}

PixelBuffer SdlPlatform::window_memory(const PixelRect& area) {
    return presenter_->window_memory(area, scene_place_.width, scene_place_.height);
}

PixelImage SdlPlatform::render_caption(const char* caption, const char* font, int points, Colour colour,
                                       double scale) {
    return image_of(sdl::render_caption(caption, font, points, colour, scale));
}

PointerRef SdlPlatform::make_pointer(const PixelImage& picture, int hot_x, int hot_y) {
    return x11::make_pointer(display_, picture, hot_x, hot_y);
}

void SdlPlatform::set_pointer(const NativePointer* pointer) {
    const ::Cursor wanted = pointer ? static_cast<const x11::XPointer*>(pointer)->cursor() : arrow_;
    XDefineCursor(display_, form1_, wanted);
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
