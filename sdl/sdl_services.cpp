#include "sdl/sdl_services.h"

#include <SDL_syswm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "program/raster.h"
#include "sdl/sdl_label.h"
#include "sdl/x_desktop.h"
#include "assets/resources.h"

namespace kelmoth::sdl {

namespace {

constexpr std::uintptr_t kForm1Context = 1;
constexpr std::uintptr_t kPicGrandeContext = 2;

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kOperationFailed, source, SDL_GetError());
}

// The design's timers, indexed by Timer.
std::array<DeadlineTimer, 3> design_timers() {
    static_assert(layout::kTimers[0].timer == Timer::Timer1 && layout::kTimers[1].timer == Timer::Timer2 &&
                  layout::kTimers[2].timer == Timer::Timer3);
    return {DeadlineTimer(layout::kTimers[0].interval), DeadlineTimer(layout::kTimers[1].interval),
            DeadlineTimer(layout::kTimers[2].interval)};
}

Surface new_canvas(int width, int height) {
    Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat));
    if (!canvas) fail("Form1");
    SDL_FillRect(canvas.get(), nullptr, argb_of(layout::kForm1.back_colour));
    return canvas;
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

// The scale the desktop asks for: GDK_SCALE, else Xft.dpi.
int desktop_scale_of(SDL_Window* window) {
    const char* gdk_scale = std::getenv("GDK_SCALE");
    return desktop_scale(gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
                         desktop::xft_dpi(window));
}

}  // namespace

SdlServices::SdlServices(std::optional<double> requested_scale)
    : requested_scale_(requested_scale), timers_(design_timers()) {}

SdlServices::~SdlServices() {
    SDL_SetCursor(arrow());  // no window keeps a pointer that is about to go
    custom_pointer_.reset();
}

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
    if (const auto visual = desktop::other_than_default_visual(form2_.get())) {
        // Both windows take the screen's own visual, like everything else on it.
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual->c_str());
        create();
    }
    Surface icon = decode_picture(assets::moon_picture(), SDL_PIXELFORMAT_ARGB8888, "Form2");
    SDL_SetWindowIcon(form2_.get(), icon.get());
    desktop::set_window_class(form2_.get());
    desktop::mark_borderless(form2_.get());
    if (layout::kForm2.maximized) desktop::mark_full_screen(form2_.get());
    fit_to_screen();
}

void SdlServices::fit_to_screen() {
    if (!form2_) return;
    SDL_Rect bounds{0, 0, layout::kForm2.width, layout::kForm2.height};
    if (const auto found = desktop::monitors(form2_.get())) {
        const ScreenBox& box = found->boxes[found->under_pointer];
        bounds = {box.x, box.y, box.width, box.height};
    } else if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        fail("Form2");
    }
    monitor_ = {bounds.x, bounds.y, bounds.w, bounds.h};
    const double wanted = requested_scale_ ? *requested_scale_ : desktop_scale_of(form2_.get());
    const double scale =
        scene_scale(wanted, monitor_.width, monitor_.height, layout::kForm1.width, layout::kForm1.height);
    if (layout::kForm2.maximized) {
        SDL_SetWindowPosition(form2_.get(), monitor_.x, monitor_.y);
        SDL_SetWindowSize(form2_.get(), monitor_.width, monitor_.height);
    }
    const bool rescaled = scale != scale_;
    scale_ = scale;
    if (!form1_) return;
    place_form1();
    if (rescaled) scale_pointers();
    changed(whole_canvas());
}

void SdlServices::place_form1() {
    const ScreenBox place = centred_scene(monitor_, scale_, layout::kForm1.width, layout::kForm1.height);
    SDL_SetWindowSize(form1_.get(), place.width, place.height);
    SDL_SetWindowPosition(form1_.get(), place.x, place.y);
}

void SdlServices::scale_pointers() {
    hand_ = cursor_pointer(assets::hand_pointer(), scale_);
    shown_cursor_ = nullptr;
    refresh_pointer();
}

SDL_FPoint SdlServices::design_point(int x, int y) const {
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
    canvas_ = new_canvas(layout::kForm1.width, layout::kForm1.height);
    frame_ = new_canvas(layout::kForm1.width, layout::kForm1.height);
    background_ = decode_picture(assets::background_picture(), kCanvasFormat, "PicGrande");
    quit_picture_ = decode_picture(assets::quit_picture(), SDL_PIXELFORMAT_ARGB8888, "Image2");
    moon_picture_ = decode_picture(assets::moon_picture(), SDL_PIXELFORMAT_ARGB8888, "Image3");
    caption_ = render_caption(layout::kLabelCaption, layout::kLabelFont, layout::kLabelPoints,
                              layout::kLabelColour);
    // The label's box follows the font actually used.
    auto& label = controls_[layout::index_of(Control::Label1)];
    label.width = static_cast<float>(caption_->w);
    label.height = static_cast<float>(caption_->h);
    hand_ = cursor_pointer(assets::hand_pointer(), scale_);
    changed(whole_canvas());

    const auto now = DeadlineTimer::Clock::now();
    for (const layout::TimerDesign& design : layout::kTimers)
        timer(design.timer).set_enabled(design.running, now);
}

void SdlServices::require_form1(const char* source) const {
    if (!form1_) throw RaisedError(errors::kOperationFailed, source, "Form1 does not exist");
}

std::optional<Window> SdlServices::window_of(Uint32 window_id) const {
    if (form1_ && SDL_GetWindowID(form1_.get()) == window_id) return Window::Form1;
    if (form2_ && SDL_GetWindowID(form2_.get()) == window_id) return Window::Form2;
    return std::nullopt;
}

void SdlServices::show_window(Window window) {
    if (window == Window::Form2) {
        if (!form2_) create_form2();
        SDL_ShowWindow(form2_.get());
        desktop::ask_above(form2_.get());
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
    changed(whole_canvas());
    present();
    refresh_pointer();
}

void SdlServices::enable_window(Window window, bool enabled) {
    if (window == Window::Form2) {
        form2_enabled_ = enabled;
        if (!enabled) keep_scene_in_front();
    }
}

void SdlServices::keep_scene_in_front() {
    if (ended_ || !form1_ || !form2_ || form2_enabled_) return;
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

void SdlServices::window_hidden(Window window) {
    if (ended_) return;
    SDL_Window* hidden = window == Window::Form1 ? form1_.get() : form2_.get();
    if (!hidden || !desktop::hidden_for_good(hidden)) return;
    SDL_ShowWindow(hidden);
    if (window == Window::Form2) paint_black(hidden);
    if (window == Window::Form1) changed(whole_canvas());
    keep_scene_in_front();
}

void SdlServices::system_event(const SDL_SysWMmsg& message) {
    if (desktop::is_screen_change(message)) fit_to_screen();
    if (desktop::is_come_to_front(message)) bring_to_front();
}

void SdlServices::bring_to_front() {
    if (!form2_ || !form1_) return;
    desktop::activate(form2_.get());
    desktop::activate(form1_.get());
}

SizeF SdlServices::drawing_area_size(Window window) {
    SDL_Window* sdl_window = window == Window::Form1 ? form1_.get() : form2_.get();
    if (!sdl_window) throw RaisedError(errors::kOperationFailed, "drawing_area_size", "The window does not exist");
    if (window == Window::Form1)  // the design's pixels, whatever the scale on screen
        return {static_cast<float>(layout::kForm1.width), static_cast<float>(layout::kForm1.height)};
    int width = 0, height = 0;  // borderless: the window is its drawing area
    SDL_GetWindowSize(sdl_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

DeviceContext SdlServices::device_context(Drawable drawable) {
    require_form1("device_context");
    return {drawable == Drawable::Form1 ? kForm1Context : kPicGrandeContext};
}

SDL_Surface* SdlServices::surface_of(DeviceContext context) const {
    if (!form1_) return nullptr;
    if (context.handle == kForm1Context) return canvas_.get();
    if (context.handle == kPicGrandeContext) return background_.get();
    return nullptr;
}

void SdlServices::set_fore_colour(Window, Colour colour) { fore_colour_ = colour; }

void SdlServices::set_fill_colour(Window, Colour colour) { fill_colour_ = colour; }

void SdlServices::draw_circle(Window window, float x, float y, float radius) {
    if (window != Window::Form1) return;  // nothing is ever drawn on the backdrop
    require_form1("draw_circle");
    draw_disc(pixels_of(canvas_.get()), x, y, radius, argb_of(fore_colour_), argb_of(fill_colour_));
    const PixelRect touched = disc_bounds(x, y, radius, canvas_->w, canvas_->h);
    drawn_on_background_ = drawn_on_background_.united(touched);
    changed(touched);
}

void SdlServices::clear_window(Window window) {
    if (window != Window::Form1) return;
    require_form1("clear_window");
    SDL_FillRect(canvas_.get(), nullptr, argb_of(layout::kForm1.back_colour));
    canvas_is_background_ = false;
    changed(whole_canvas());
}

std::int32_t SdlServices::bit_blt(DeviceContext dest, int x, int y, int width, int height,
                                  DeviceContext src, int sx, int sy, std::uint32_t rop) {
    SDL_Surface* to = surface_of(dest);
    SDL_Surface* from = surface_of(src);
    if (!to || !from || rop != kSrcCopy) return 0;
    if (copies_whole_background(to, from, x, y, width, height, sx, sy)) {
        // Only where the canvas differs from the background does it change.
        const PixelRect stale = canvas_is_background_ ? drawn_on_background_ : whole_canvas();
        copy_pixels(pixels_of(to), stale.left, stale.top, stale.width(), stale.height(),
                    pixels_of(from), stale.left, stale.top);
        changed(stale);
        canvas_is_background_ = true;
        drawn_on_background_ = {};
        return 1;
    }
    copy_pixels(pixels_of(to), x, y, width, height, pixels_of(from), sx, sy);
    if (to == background_.get()) canvas_is_background_ = false;  // the picture itself changed
    if (to == canvas_.get()) {
        canvas_is_background_ = false;
        changed(PixelRect{x, y, x + width, y + height});
    }
    return 1;
}

bool SdlServices::copies_whole_background(SDL_Surface* to, SDL_Surface* from, int x, int y,
                                          int width, int height, int sx, int sy) const {
    return to == canvas_.get() && from == background_.get() && x == 0 && y == 0 && sx == 0 &&
           sy == 0 && width >= canvas_->w && height >= canvas_->h && from->w == to->w &&
           from->h == to->h;
}

void SdlServices::set_pointer_style(Window, PointerStyle style) {
    pointer_style_ = style;
    refresh_pointer();
}

void SdlServices::set_custom_pointer(Window, PictureRef picture) {
    auto pointer = std::dynamic_pointer_cast<const PointerPicture>(picture);
    if (picture && !pointer)
        throw RaisedError(errors::kInvalidPicture, "set_custom_pointer", "Invalid picture");
    // The pointer it replaces is released only after the new one shows.
    auto replaced = std::exchange(custom_pointer_, std::move(pointer));
    refresh_pointer();
}

void SdlServices::set_visible(Control control, bool visible) {
    auto& state = controls_[layout::index_of(control)];
    if (state.visible == visible) return;
    state.visible = visible;
    if (form1_ && control != Control::PicGrande) changed(box_of(state));
    refresh_pointer();
}

PixelRect SdlServices::box_of(const layout::ControlState& control) const {
    const int left = layout::to_pixel(control.left), top = layout::to_pixel(control.top);
    return {left, top, left + static_cast<int>(std::ceil(control.width)),
            top + static_cast<int>(std::ceil(control.height))};
}

float SdlServices::left(Control control) { return controls_[layout::index_of(control)].left; }

float SdlServices::top(Control control) { return controls_[layout::index_of(control)].top; }

void SdlServices::move(Control control, float new_left, float new_top) {
    auto& state = controls_[layout::index_of(control)];
    const PixelRect before = box_of(state);
    state.left = new_left;
    state.top = new_top;
    const PixelRect after = box_of(state);
    const bool shifts_on_screen = before.left != after.left || before.top != after.top;
    if (form1_ && shifts_on_screen && state.visible && control != Control::PicGrande) {
        changed(before.united(after));
        refresh_pointer();
    }
}

void SdlServices::set_timer_enabled(Timer which, bool enabled) {
    timer(which).set_enabled(enabled, DeadlineTimer::Clock::now());
}

std::vector<std::uint8_t> SdlServices::load_resource_bytes(int id, const std::string& type) {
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
    return icon_pointers_.make(std::move(icon), scale_);
}

std::int32_t SdlServices::play_sound(const std::uint8_t* riff_image, std::size_t size,
                                     std::uint32_t flags) {
    if (!(flags & kSndMemory)) return 0;  // clips come from memory only
    return sound_.play(riff_image, size) ? 1 : 0;
}

void SdlServices::end_program() {
    ended_ = true;
    for (Timer which : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) timer(which).set_enabled(false, {});
    if (form1_) SDL_HideWindow(form1_.get());
    if (form2_) SDL_HideWindow(form2_.get());
}

void SdlServices::raise_error(std::int32_t number, const std::string& source,
                              const std::string& description) {
    throw RaisedError(number, source, description);
}

void SdlServices::repaint(Window window) {
    if (window == Window::Form2 && form2_) paint_black(form2_.get());
    if (window == Window::Form1 && form1_) changed(whole_canvas());
}

void SdlServices::present() {
    if (!form1_ || ended_ || dirty_.empty()) return;
    const PixelRect area = dirty_.clipped(frame_->w, frame_->h);
    dirty_ = {};
    compose(frame_.get(), area);
    int width = 0, height = 0;
    SDL_GetWindowSize(form1_.get(), &width, &height);
    try {
        presenter_->show(pixels_of(frame_.get()), area, scale_, width, height);
    } catch (const RaisedError& error) {
        cannot_show(error);
    }
}

void SdlServices::cannot_show(const RaisedError& error) {
    // A scene nobody can see must not look like a running program.
    std::fprintf(stderr, "kelmoth: %s\n", error.description.c_str());
    failed_ = true;
    end_program();
}

void SdlServices::compose(SDL_Surface* target, const PixelRect& area) {
    SDL_Rect clip{area.left, area.top, area.width(), area.height()};
    SDL_Rect at = clip;
    SDL_BlitSurface(canvas_.get(), &clip, target, &at);
    SDL_SetClipRect(target, &clip);
    // Bottom of the stack first, so upper controls paint over lower ones.
    for (auto design = layout::kControls.rbegin(); design != layout::kControls.rend(); ++design) {
        const auto& state = controls_[layout::index_of(design->control)];
        SDL_Surface* picture = design->control == Control::Image2   ? quit_picture_.get()
                               : design->control == Control::Image3 ? moon_picture_.get()
                               : design->control == Control::Label1 ? caption_.get()
                                                                     : nullptr;
        if (!state.visible || !picture) continue;
        SDL_Rect place{layout::to_pixel(state.left), layout::to_pixel(state.top), picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, target, &place);
    }
    SDL_SetClipRect(target, nullptr);
}

void SdlServices::pointer_moved(std::optional<SDL_FPoint> over_form1) {
    pointer_ = over_form1;
    refresh_pointer();
}

SDL_Cursor* SdlServices::arrow() {
    if (!arrow_) arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    return arrow_.get();
}

void SdlServices::refresh_pointer() {
    SDL_Cursor* wanted = arrow();
    if (pointer_) {
        const auto control = layout::control_at(controls_, pointer_->x, pointer_->y);
        const bool over_hand_control =
            control && layout::kControls[layout::index_of(*control)].hand_pointer;
        if (over_hand_control && hand_)
            wanted = hand_.get();
        else if (pointer_style_ == PointerStyle::Custom && custom_pointer_)
            wanted = custom_pointer_->cursor();
    }
    if (wanted && wanted != shown_cursor_) {
        SDL_SetCursor(wanted);
        shown_cursor_ = wanted;
    }
}

}  // namespace kelmoth::sdl
