/*
 * Sleeps in SDL until an event or timer deadline comes, then takes the queued events as one batch
 * and translates each into an InputEvent. The dispatch handles the batch, due timers fire, and
 * present() draws what both have changed. An event that is no input for the program becomes Native
 * with its index in the batch; the dispatch's callback uses that index to find the SDL event again
 * and hands it to handle_native(). Inputs and SDL events therefore share the same indices until
 * the batch is done.
 */
#include "sdl/event_loop.h"

#include <algorithm>
#include <array>

#include "sdl/display_loss.h"
#include "sdl/x11_crossings.h"

namespace kelmoth {

namespace {

// Other buttons, such as the side ones, give 0, and their presses still go on as input.
std::int16_t button_code(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return buttons::kLeft;
        case SDL_BUTTON_RIGHT: return buttons::kRight;
        case SDL_BUTTON_MIDDLE: return buttons::kMiddle;
        default: return 0;
    }
}

// A motion can have several buttons held, so their codes are combined as bits, where a press
// carries the code of one button.
std::int16_t buttons_held(Uint32 state) {
    return static_cast<std::int16_t>((state & SDL_BUTTON_LMASK ? buttons::kLeft : 0) |
                                     (state & SDL_BUTTON_RMASK ? buttons::kRight : 0) |
                                     (state & SDL_BUTTON_MMASK ? buttons::kMiddle : 0));
}

// These are the modifiers SDL knows of when the event is translated, not ones stored in the event.
// The left and the right key of a pair both count.
std::int16_t shift_keys_held() {
    const SDL_Keymod mods = SDL_GetModState();
    return static_cast<std::int16_t>((mods & KMOD_SHIFT ? shift_keys::kShift : 0) |
                                     (mods & KMOD_CTRL ? shift_keys::kCtrl : 0) |
                                     (mods & KMOD_ALT ? shift_keys::kAlt : 0));
}

}  // namespace

void EventLoop::run() {
    for (Window window : {Window::Form1, Window::Form2}) ignore_crossing_events(services_.sdl_window(window));
    std::array<SDL_Event, EventDispatch::kBatchSize> batch;
    std::array<InputEvent, EventDispatch::kBatchSize> inputs;
    while (!services_.ended()) {
        // Without a deadline the wait has no limit. When it times out it returns 0, so the batch
        // is skipped and the timers below get their turn.
        const auto timeout = dispatch_.milliseconds_to_next_deadline(DeadlineTimer::Clock::now());
        if (timeout ? SDL_WaitEventTimeout(&batch[0], *timeout) : SDL_WaitEvent(&batch[0])) {
            // What else is queued, up to a batch, without reading more from
            // the display: the timers get their turn before the next batch.
            const int more = SDL_PeepEvents(&batch[1], static_cast<int>(batch.size()) - 1, SDL_GETEVENT,
                                            SDL_FIRSTEVENT, SDL_LASTEVENT);
            // SDL_PeepEvents gives -1 on failure, which must not spoil the count: 3 more events
            // make 4, and -1 still leaves the one that ended the wait.
            const std::size_t count = 1 + static_cast<std::size_t>(std::max(more, 0));
            // The whole batch is translated before any of it is handled, so its positions use the
            // scale in force before the batch.
            for (std::size_t i = 0; i < count; ++i) inputs[i] = input_of(batch[i], i);
            dispatch_.handle_batch(std::span(inputs.data(), count), DeadlineTimer::Clock::now(),
                                   [&](std::size_t index) { handle_native(batch[index]); });
        }
        // Handling the batch may have ended the program, and no timer may fire after that.
        if (!services_.ended()) dispatch_.fire_due_timers(DeadlineTimer::Clock::now());
        services_.present();
    }
    display_failures_expected();  // the windows go from here on
}

InputEvent EventLoop::pointer_input(InputKind kind, Uint32 window_id, int x, int y,
                                    std::int16_t button) const {
    // The backdrop takes no input.
    if (services_.window_of(window_id) != Window::Form1) return {.kind = InputKind::PointerOther};
    // Window pixels become design coordinates here, so the handlers don't depend on the scale.
    const ScenePoint at = services_.design_point(x, y);
    return {.kind = kind, .x = at.x, .y = at.y, .button = button, .shift = shift_keys_held()};
}

InputEvent EventLoop::input_of(const SDL_Event& event, std::size_t index) const {
    switch (event.type) {
        case SDL_QUIT:  // SIGINT, SIGTERM, or the session asks
            return {.kind = InputKind::Close};
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT))
                return {.kind = InputKind::Close};
            // A held Escape asks to quit once. Its repeats fall through to Native, where
            // handle_native() ignores them.
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                return {.kind = InputKind::QuitKey, .shift = shift_keys_held()};
            break;
        case SDL_MOUSEMOTION:
            return pointer_input(InputKind::Move, event.motion.windowID, event.motion.x, event.motion.y,
                                 buttons_held(event.motion.state));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::Press : InputKind::Release;
            const InputEvent input = pointer_input(kind, event.button.windowID, event.button.x,
                                                   event.button.y, button_code(event.button.button));
            // A press on the backdrop keeps its place in the batch, and does nothing.
            if (input.kind != InputKind::PointerOther) return input;
            break;
        }
        case SDL_WINDOWEVENT: {
            // Only leaving the scene is a Leave. Entering either window, or leaving the backdrop,
            // is reported as PointerOther.
            const bool over_scene = services_.window_of(event.window.windowID) == Window::Form1;
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                return {.kind = over_scene ? InputKind::Leave : InputKind::PointerOther};
            if (event.window.event == SDL_WINDOWEVENT_ENTER) return {.kind = InputKind::PointerOther};
            // This tests that the id belongs to one of the two windows, not which of them it is.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE && services_.window_of(event.window.windowID))
                return {.kind = InputKind::Close};
            break;
        }
        default:
            break;
    }
    return {.kind = InputKind::Native, .native = index};
}

void EventLoop::handle_native(const SDL_Event& event) {
    switch (event.type) {
        case SDL_SYSWMEVENT:
            services_.system_event(*event.syswm.msg);
            break;
        case SDL_DISPLAYEVENT:
            services_.fit_to_screen();
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(event.window);
            break;
        default:
            break;
    }
}

void EventLoop::handle_window_event(const SDL_WindowEvent& event) {
    const auto window = services_.window_of(event.windowID);
    // A queued event can name a window that is neither of the two, such as a backdrop that was
    // created and then replaced.
    if (!window) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            services_.repaint(*window);
            // The backdrop drawn over the scene has been raised above it.
            if (*window == Window::Form2) services_.keep_scene_in_front();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            services_.window_hidden(*window);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The backdrop has been given the keyboard, so the scene may have to be raised again.
            if (*window == Window::Form2) services_.keep_scene_in_front();
            break;
        default:
            break;
    }
}

}  // namespace kelmoth
