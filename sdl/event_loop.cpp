#include "sdl/event_loop.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "sdl/display_loss.h"
#include "sdl/x11_crossings.h"

namespace kelmoth {

namespace {

using layout::index_of;

// Button and shift-key codes as the handlers receive them.
std::int16_t button_code(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

std::int16_t buttons_held(Uint32 state) {
    return static_cast<std::int16_t>((state & SDL_BUTTON_LMASK ? 1 : 0) |
                                     (state & SDL_BUTTON_RMASK ? 2 : 0) |
                                     (state & SDL_BUTTON_MMASK ? 4 : 0));
}

std::int16_t shift_keys() {
    const SDL_Keymod mods = SDL_GetModState();
    return static_cast<std::int16_t>((mods & KMOD_SHIFT ? 1 : 0) | (mods & KMOD_CTRL ? 2 : 0) |
                                     (mods & KMOD_ALT ? 4 : 0));
}

// The moon moves about 2 px per orbit tick: a release a few pixels off the
// moved moon still completes the click.
constexpr float kClickSlack = 4;

bool within(const SDL_FRect& box, float x, float y, float slack) {
    return x >= box.x - slack && x < box.x + box.w + slack && y >= box.y - slack &&
           y < box.y + box.h + slack;
}

SDL_FRect box_of(const layout::ControlState& state) {
    return {static_cast<float>(layout::to_pixel(state.left)),
            static_cast<float>(layout::to_pixel(state.top)), state.width, state.height};
}

}  // namespace

void report(const RaisedError& error) {
    std::fprintf(stderr, "kelmoth: error %d (0x%08X) in %s: %s\n", error.number,
                 static_cast<unsigned>(error.number), error.source.c_str(), error.description.c_str());
}

void dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RaisedError& error) {
        report(error);
    }
}

void EventLoop::run() {
    for (Window window : {Window::Form1, Window::Form2}) ignore_crossing_events(services_.sdl_window(window));
    std::array<SDL_Event, kBatchSize> batch;
    while (!services_.ended()) {
        const int timeout = milliseconds_to_next_deadline();
        if (timeout < 0 ? SDL_WaitEvent(&batch[0]) : SDL_WaitEventTimeout(&batch[0], timeout)) {
            // What else is queued, up to a batch, without reading more from
            // the display: the timers get their turn before the next batch.
            const int more = SDL_PeepEvents(&batch[1], kBatchSize - 1, SDL_GETEVENT, SDL_FIRSTEVENT,
                                            SDL_LASTEVENT);
            handle_batch(std::span(batch.data(), 1 + static_cast<std::size_t>(std::max(more, 0))));
        }
        if (!services_.ended()) fire_due_timers();
        services_.present();
    }
    display_failures_expected();  // the windows go from here on
}

void EventLoop::handle_batch(std::span<const SDL_Event> events) {
    std::array<EventKind, kBatchSize> kinds;
    for (std::size_t i = 0; i < events.size(); ++i) kinds[i] = kind_of(events[i]);
    const std::vector<bool> wanted = events_to_handle(std::span(kinds.data(), events.size()));
    for (std::size_t i = 0; i < events.size() && !services_.ended(); ++i)
        if (wanted[i]) handle(events[i]);
}

EventKind EventLoop::kind_of(const SDL_Event& event) const {
    if (event.type == SDL_MOUSEMOTION)
        return services_.window_of(event.motion.windowID) == Window::Form1 ? EventKind::SceneMove
                                                                            : EventKind::PointerOther;
    if (event.type != SDL_WINDOWEVENT) return EventKind::Other;
    const bool over_scene = services_.window_of(event.window.windowID) == Window::Form1;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
            return over_scene ? EventKind::SceneLeave : EventKind::PointerOther;
        case SDL_WINDOWEVENT_ENTER:
            return EventKind::PointerOther;
        default:
            return EventKind::Other;
    }
}

int EventLoop::milliseconds_to_next_deadline() const {
    using namespace std::chrono;
    std::optional<DeadlineTimer::TimePoint> next;
    for (Timer which : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) {
        const DeadlineTimer& timer = services_.timer(which);
        if (timer.enabled() && (!next || timer.deadline() < *next)) next = timer.deadline();
    }
    if (!next) return -1;
    const auto wait = *next - DeadlineTimer::Clock::now();
    if (wait <= DeadlineTimer::Duration::zero()) return 0;
    return static_cast<int>(ceil<milliseconds>(wait).count());  // never wake early and spin
}

void EventLoop::fire_due_timers() {
    const auto now = DeadlineTimer::Clock::now();
    for (Timer which : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) {
        if (services_.ended()) return;
        if (services_.timer(which).take_tick(now)) dispatch([&] { handlers_.tick(which); });
    }
}

void EventLoop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // SIGINT, SIGTERM, or the session asks
            services_.end_program();
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_SYSWMEVENT:
            services_.system_event(*event.syswm.msg);
            break;
        case SDL_DISPLAYEVENT:
            services_.fit_to_screen();
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(event.window);
            break;
        case SDL_MOUSEMOTION:
            handle_motion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handle_button(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        default:
            break;
    }
}

void EventLoop::handle_key(const SDL_KeyboardEvent& event) {
    if (event.keysym.sym == SDLK_F4 && (event.keysym.mod & KMOD_ALT)) {
        services_.end_program();
    } else if (event.keysym.sym == SDLK_ESCAPE && !event.repeat) {
        // Escape is the quit button from the keyboard: the very same handler.
        dispatch([&] { handlers_.image2_mouse_down(button_code(SDL_BUTTON_LEFT), shift_keys(), 0, 0); });
    }
}

void EventLoop::handle_window_event(const SDL_WindowEvent& event) {
    const auto window = services_.window_of(event.windowID);
    if (!window) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // A close request for either window ends the program: the
            // backdrop is never left on screen without the scene.
            services_.end_program();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            services_.repaint(*window);
            // The backdrop drawn over the scene has been raised above it.
            if (*window == Window::Form2) services_.keep_scene_in_front();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            services_.window_hidden(*window);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (*window == Window::Form2) services_.keep_scene_in_front();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (*window == Window::Form1) services_.pointer_moved(std::nullopt);
            break;
        default:
            break;
    }
}

void EventLoop::handle_motion(const SDL_MouseMotionEvent& event) {
    if (services_.window_of(event.windowID) != Window::Form1) return;  // the backdrop takes no input
    const auto [x, y] = services_.design_point(event.x, event.y);
    services_.pointer_moved(SDL_FPoint{x, y});
    if (layout::control_at(services_.controls(), x, y)) return;  // a control takes this move
    dispatch([&] { handlers_.form1_mouse_move(buttons_held(event.state), shift_keys(), x, y); });
}

void EventLoop::handle_button(const SDL_MouseButtonEvent& event, bool pressed) {
    if (services_.window_of(event.windowID) != Window::Form1) return;
    const auto [x, y] = services_.design_point(event.x, event.y);
    const auto& moon = services_.controls()[index_of(Control::Image3)];
    if (!pressed) {
        const auto pressed_at = std::exchange(moon_pressed_at_, std::nullopt);
        if (event.button == SDL_BUTTON_LEFT && pressed_at && moon.visible &&
            (within(*pressed_at, x, y, kClickSlack) || within(box_of(moon), x, y, kClickSlack)))
            dispatch([&] { handlers_.image3_click(); });
        return;
    }
    const auto control = layout::control_at(services_.controls(), x, y);
    if (control == Control::Image2) {
        const auto& quit = services_.controls()[index_of(Control::Image2)];
        dispatch([&] {
            handlers_.image2_mouse_down(button_code(event.button), shift_keys(),
                                        x - layout::to_pixel(quit.left), y - layout::to_pixel(quit.top));
        });
    } else if (control == Control::Image3 && event.button == SDL_BUTTON_LEFT) {
        moon_pressed_at_ = box_of(moon);
    }
}

}  // namespace kelmoth
