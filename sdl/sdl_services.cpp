/*
 * Carries out on SDL and X what the program asks of its two windows, the black backdrop (Form2)
 * and the scene (Form1), and of its pointers, resources and sound. The backdrop comes first:
 * creating it runs fit_to_screen(), which settles the monitor and the scale that the scene window,
 * the hand pointer and the mouse positions depend on. The scene window is made when it is first
 * shown. Most changes to the scene are only marked, and present() later composes and shows the
 * marked area. Once the program has ended, presenting and restacking do nothing.
 */
#include "sdl/sdl_services.h"

#include <SDL_syswm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "program/picture_files.h"
#include "program/program_words.h"
#include "program/raster.h"
#include "sdl/sdl_label.h"
#include "sdl/x_desktop.h"
#include "assets/resources.h"

namespace kelmoth::sdl {

namespace {

// The message is SDL's last error, so this has to be called before another SDL call can replace
// it.
[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kOperationFailed, source, SDL_GetError());
}

// The backdrop is plain black. On X the server paints it from the window's
// background colour, so it costs the program nothing, now or on any expose;
// elsewhere it is filled through the window surface.
void paint_black(SDL_Window* window) {
    SDL_SysWMinfo system;
    // SDL_GetWindowWMInfo checks this version and fails if it is not filled in first.
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
        Display* display = system.info.x11.display;
        // Setting the background changes nothing on the screen by itself. The clear paints it now,
        // and the flush sends both requests without waiting for the next event.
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

// The scale the desktop asks for: GDK_SCALE, else Xft.dpi.
double desktop_scale_of(SDL_Window* window) {
    const char* gdk_scale = std::getenv("GDK_SCALE");
    return desktop_scale(gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
                         desktop::xft_dpi(window));
}

}  // namespace

SdlServices::SdlServices(std::optional<double> requested_scale) : requested_scale_(requested_scale) {}

SdlServices::~SdlServices() {
    SDL_SetCursor(arrow());  // no window keeps a pointer that is about to go
    custom_pointer_.reset();
}

// The claim is made with the backdrop's window, so that must exist first. If it is refused, the
// load handler does not run.
bool SdlServices::start() {
    create_form2();
    if (!desktop::claim_display(form2_.get())) return false;
    desktop::watch_screen(form2_.get());
    if (on_load) on_load(Window::Form2);
    return true;
}

void SdlServices::create_form2() {
    // Created hidden, sized once the monitor is known (fit_to_screen).
    const auto create = [this] {
        form2_.reset(SDL_CreateWindow(layout::kForm2.title, 0, 0, layout::kForm2.width,
                                      layout::kForm2.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
        if (!form2_) fail("Form2");
    };
    create();
    // SDL reads this hint while it creates a window, so the backdrop has to be made a second time
    // for the hint to count. It stays set for the scene window, which is created later.
    if (const auto visual = desktop::other_than_default_visual(form2_.get())) {
        // Both windows take the screen's own visual, like everything else on it.
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual->c_str());
        create();
    }
    Surface icon = surface_of(decode_icon(assets::moon_picture(), "Form2"), "Form2");
    // SDL keeps its own copy of the icon, so the surface may go at the end of this function.
    SDL_SetWindowIcon(form2_.get(), icon.get());
    desktop::set_window_class(form2_.get());
    desktop::mark_borderless(form2_.get());
    if (layout::kForm2.maximized) desktop::mark_full_screen(form2_.get());
    fit_to_screen();
}

// Runs when the backdrop is created and again whenever the screen changes. Before the scene window
// exists it only records the monitor and the scale and sizes the backdrop; afterwards it also
// moves the scene and has all of it drawn again.
void SdlServices::fit_to_screen() {
    if (!form2_) return;
    SDL_Rect bounds{0, 0, layout::kForm2.width, layout::kForm2.height};
    // The monitor under the pointer is preferred. Where the monitors cannot be listed, SDL's first
    // display stands in, and if that fails too an error is raised.
    if (const auto found = desktop::monitors(form2_.get())) {
        const ScreenBox& box = found->boxes[found->under_pointer];
        bounds = {box.x, box.y, box.width, box.height};
    } else if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        fail("Form2");
    }
    monitor_ = {bounds.x, bounds.y, bounds.w, bounds.h};
    // A scale asked for at the start goes before the desktop's. Either one passes through
    // scene_scale() together with the monitor's size.
    const double wanted = requested_scale_ ? *requested_scale_ : desktop_scale_of(form2_.get());
    const double scale =
        scene_scale(wanted, monitor_.width, monitor_.height, layout::kForm1.width, layout::kForm1.height);
    if (layout::kForm2.maximized) {
        SDL_SetWindowPosition(form2_.get(), monitor_.x, monitor_.y);
        SDL_SetWindowSize(form2_.get(), monitor_.width, monitor_.height);
    }
    // Compared before scale_ is overwritten. Going from 1 to 1.5 makes the hand pointer anew; a
    // move between monitors at the same scale only places the window. place_form1() and
    // scale_pointers() read the new values, so they come after.
    const bool rescaled = scale != scale_;
    scale_ = scale;
    if (!form1_) return;
    place_form1();
    if (rescaled) scale_pointers();
    scene_.changed_all();
}

void SdlServices::place_form1() {
    const ScreenBox place = centred_scene(monitor_, scale_, layout::kForm1.width, layout::kForm1.height);
    SDL_SetWindowSize(form1_.get(), place.width, place.height);
    SDL_SetWindowPosition(form1_.get(), place.x, place.y);
}

void SdlServices::scale_pointers() {
    hand_ = cursor_pointer(assets::hand_pointer(), scale_);
    // The old hand is gone, and a new cursor could even have the same address. Clearing this makes
    // show_pointer() set the cursor in any case.
    shown_cursor_ = nullptr;
    show_pointer();
}

ScenePoint SdlServices::design_point(int x, int y) const {
    return {design_coordinate(static_cast<float>(x), scale_), design_coordinate(static_cast<float>(y), scale_)};
}

void SdlServices::create_form1() {
    const ScreenBox place = centred_scene(monitor_, scale_, layout::kForm1.width, layout::kForm1.height);
    form1_.reset(SDL_CreateWindow(layout::kForm1.title, place.x, place.y, place.width, place.height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR));
    if (!form1_) fail("Form1");
    desktop::set_window_class(form1_.get());
    desktop::mark_borderless(form1_.get());
    // The scene stays above the backdrop, also under a window manager: it
    // belongs to the backdrop, and says so before it is first mapped.
    if (form2_) SDL_SetWindowModalFor(form1_.get(), form2_.get());
    presenter_ = presenter_for(form1_.get());  // says why, if this display cannot show it
    // The frame keeps the design's size at every scale; the presenter is given the scale along
    // with it.
    frame_ = PixelImage(layout::kForm1.width, layout::kForm1.height);
    hand_ = cursor_pointer(assets::hand_pointer(), scale_);
    create_scene({
        .background = decode_jpeg(assets::background_picture(), "PicGrande"),
        .quit = decode_icon(assets::quit_picture(), "Image2"),
        .moon = decode_icon(assets::moon_picture(), "Image3"),
        .caption = image_of(render_caption(layout::kLabelCaption, layout::kLabelFont,
                                           layout::kLabelPoints, layout::kLabelColour)),
    });
}

// Gives nothing for an id of neither window, including the 0 that SDL puts in events without a
// window.
std::optional<Window> SdlServices::window_of(Uint32 window_id) const {
    if (form1_ && SDL_GetWindowID(form1_.get()) == window_id) return Window::Form1;
    if (form2_ && SDL_GetWindowID(form2_.get()) == window_id) return Window::Form2;
    return std::nullopt;
}

// The first call for the scene only creates it and runs its load handler, which calls back here to
// show it. By then form1_ is set, so the second call goes on to the lines below.
void SdlServices::show_window(Window window) {
    if (window == Window::Form2) {
        if (!form2_) create_form2();
        SDL_ShowWindow(form2_.get());
        desktop::ask_above(form2_.get());
        // Painted after it is shown, because clearing a window that is not mapped has no effect on
        // X.
        paint_black(form2_.get());
        return;
    }
    if (!form1_) {
        create_form1();
        if (on_load) on_load(Window::Form1);  // its load handler shows it
        return;
    }
    SDL_ShowWindow(form1_.get());
    desktop::ask_above(form1_.get());
    SDL_RaiseWindow(form1_.get());
    // A newly shown window has no pixels of its own yet, so the whole scene is drawn at once,
    // without waiting for the loop's turn.
    scene_.changed_all();
    present();
    show_pointer();
}

void SdlServices::enable_window(Window window, bool enabled) {
    if (window == Window::Form2) {
        // While the backdrop is disabled the scene has to stay in front of it;
        // keep_scene_in_front() does nothing when it is enabled. Calls for the scene change
        // nothing.
        form2_enabled_ = enabled;
        if (!enabled) keep_scene_in_front();
    }
}

void SdlServices::keep_scene_in_front() {
    if (ended() || !form1_ || !form2_ || form2_enabled_) return;
    if (!backdrop_above_others_ && desktop::others_above(form2_.get(), form1_.get())) {
        // Shown afresh, it goes on top of the layer it now asks for.
        backdrop_above_others_ = true;  // once: then the window manager decides
        SDL_HideWindow(form2_.get());
        desktop::mark_above_only(form2_.get());
        SDL_ShowWindow(form2_.get());
        paint_black(form2_.get());
        bring_to_front();
    }
    // The scene is raised only if the backdrop has the keyboard or lies above it. This runs on
    // each expose of the backdrop, and raising every time would keep sending requests for an order
    // that already holds.
    if (SDL_GetKeyboardFocus() == form2_.get() || desktop::stacked_above(form2_.get(), form1_.get()))
        SDL_RaiseWindow(form1_.get());
}

void SdlServices::window_hidden(Window window) {
    if (ended()) return;
    SDL_Window* hidden = window == Window::Form1 ? form1_.get() : form2_.get();
    // The program's own hiding and showing in keep_scene_in_front() also brings a hidden event, so
    // only a window that is hidden for good is shown again.
    if (!hidden || !desktop::hidden_for_good(hidden)) return;
    SDL_ShowWindow(hidden);
    if (window == Window::Form2) paint_black(hidden);
    if (window == Window::Form1) scene_.changed_all();
    keep_scene_in_front();
}

void SdlServices::system_event(const SDL_SysWMmsg& message) {
    if (desktop::is_screen_change(message)) fit_to_screen();
    if (desktop::is_come_to_front(message)) bring_to_front();
}

void SdlServices::bring_to_front() {
    if (!form2_ || !form1_) return;
    // The backdrop goes first, so that the scene, activated last, ends up in front.
    desktop::activate(form2_.get());
    desktop::activate(form1_.get());
}

SizeF SdlServices::backdrop_size() {
    if (!form2_) throw RaisedError(errors::kOperationFailed, "drawing_area_size", "The window does not exist");
    int width = 0, height = 0;  // borderless: the window is its drawing area
    SDL_GetWindowSize(form2_.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SdlServices::set_custom_pointer(Window, PictureRef picture) {
    // A null picture passes and takes the custom pointer away. A picture of another kind is
    // refused before anything changes, so the current pointer stays.
    auto pointer = std::dynamic_pointer_cast<const PointerPicture>(picture);
    if (picture && !pointer)
        throw RaisedError(errors::kInvalidPicture, "set_custom_pointer", "Invalid picture");
    // The pointer it replaces is released only after the new one shows.
    auto replaced = std::exchange(custom_pointer_, std::move(pointer));
    show_pointer();
}

std::vector<std::uint8_t> SdlServices::load_resource_bytes(int id, const std::string& type) {
    // The range is checked before the cast to 16 bits, or id 65537 would find resource 1.
    const assets::Resource* resource =
        type == "CUSTOM" && id >= 0 && id <= 0xFFFF
            ? assets::find_resource(assets::ResourceType::Custom, static_cast<std::uint16_t>(id))
            : nullptr;
    if (!resource)
        throw RaisedError(errors::kResourceNotFound, "load_resource_bytes", "Resource not found");
    return {resource->bytes.begin(), resource->bytes.end()};
}

PictureRef SdlServices::load_resource_icon(int id) {
    std::vector<std::uint8_t> icon;
    if (id >= 0 && id <= 0xFFFF) icon = assets::icon_file_from_group(static_cast<std::uint16_t>(id));
    if (icon.empty())
        throw RaisedError(errors::kResourceNotFound, "load_resource_icon", "Resource not found");
    // The icon is made into a pointer at the scale of this moment.
    return icon_pointers_.make(std::move(icon), scale_);
}

std::int32_t SdlServices::play_sound(const std::uint8_t* riff_image, std::size_t size,
                                     std::uint32_t flags) {
    if (!(flags & kSndMemory)) return 0;  // clips come from memory only
    return sound_.play(riff_image, size) ? 1 : 0;
}

void SdlServices::close_windows() {
    if (form1_) SDL_HideWindow(form1_.get());
    if (form2_) SDL_HideWindow(form2_.get());
}

// The backdrop is painted at once, but the scene is only marked, so several exposes in one batch
// cost a single drawing in present().
void SdlServices::repaint(Window window) {
    if (window == Window::Form2 && form2_) paint_black(form2_.get());
    if (window == Window::Form1 && form1_) scene_.changed_all();
}

void SdlServices::present() {
    if (!form1_ || ended()) return;
    const PixelRect area = scene_.take_changed();
    // The loop calls this every turn, and a turn that changed nothing ends here.
    if (area.empty()) return;
    scene_.compose(frame_.view(), area);
    int width = 0, height = 0;
    SDL_GetWindowSize(form1_.get(), &width, &height);
    try {
        presenter_->show(frame_.view(), area, scale_, width, height);
    } catch (const RaisedError& error) {
        // The error stops here and ends the program, instead of passing up through the loop.
        cannot_show(error);
    }
}

void SdlServices::cannot_show(const RaisedError& error) {
    // A scene nobody can see must not look like a running program.
    (void)failure(error.description);
    end_program();
}

// Made on first use. If SDL cannot make it, this returns null and the next call tries again.
SDL_Cursor* SdlServices::arrow() {
    if (!arrow_) arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    return arrow_.get();
}

void SdlServices::show_pointer() {
    // The arrow is the fallback, also for a hand that could not be made.
    SDL_Cursor* wanted = arrow();
    switch (scene_.pointer_choice(custom_pointer_ != nullptr)) {
        case PointerChoice::Hand:
            if (hand_) wanted = hand_.get();
            break;
        case PointerChoice::Custom:
            // This relies on pointer_choice() answering Custom only when told that there is a
            // custom pointer.
            wanted = custom_pointer_->cursor();
            break;
        case PointerChoice::Arrow:
            break;
    }
    // Without a cursor to show, the present one stays. The same cursor is not set twice, which is
    // why shown_cursor_ must be cleared when a cursor is replaced.
    if (wanted && wanted != shown_cursor_) {
        SDL_SetCursor(wanted);
        shown_cursor_ = wanted;
    }
}

}  // namespace kelmoth::sdl
