// SDL's events as the program's input: read in batches, each turned into an
// input event, the window system's own business handled here in its turn.
#include <algorithm>

#include "sdl/sdl_platform.h"
#include "sdl/x11/x_desktop.h"

namespace kelmoth::sdl {

namespace {

std::int16_t button_code(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return buttons::kLeft;
        case SDL_BUTTON_RIGHT: return buttons::kRight;
        case SDL_BUTTON_MIDDLE: return buttons::kMiddle;
        default: return 0;
    }
}

std::int16_t buttons_held(Uint32 state) {
    return static_cast<std::int16_t>((state & SDL_BUTTON_LMASK ? buttons::kLeft : 0) |
                                     (state & SDL_BUTTON_RMASK ? buttons::kRight : 0) |
                                     (state & SDL_BUTTON_MMASK ? buttons::kMiddle : 0));
}

std::int16_t shift_keys_held() {
    const SDL_Keymod mods = SDL_GetModState();
    return static_cast<std::int16_t>((mods & KMOD_SHIFT ? shift_keys::kShift : 0) |
                                     (mods & KMOD_CTRL ? shift_keys::kCtrl : 0) |
                                     (mods & KMOD_ALT ? shift_keys::kAlt : 0));
}

}  // namespace

void SdlPlatform::read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) {
    batch.clear();
    events_.resize(limit);
    if (!(timeout_ms ? SDL_WaitEventTimeout(&events_[0], *timeout_ms) : SDL_WaitEvent(&events_[0]))) return;
    // What else is queued, up to a batch, without reading more from the
    // display: the timers get their turn before the next batch.
    const int more = SDL_PeepEvents(&events_[1], static_cast<int>(limit) - 1, SDL_GETEVENT, SDL_FIRSTEVENT,
                                    SDL_LASTEVENT);
    const std::size_t count = 1 + static_cast<std::size_t>(std::max(more, 0));
    for (std::size_t i = 0; i < count; ++i) batch.push_back(input_of(events_[i], i));
}

std::optional<Window> SdlPlatform::window_of(Uint32 window_id) const {
    if (form1_ && SDL_GetWindowID(form1_.get()) == window_id) return Window::Form1;
    if (form2_ && SDL_GetWindowID(form2_.get()) == window_id) return Window::Form2;
    return std::nullopt;
}

InputEvent SdlPlatform::pointer_input(InputKind kind, Uint32 window_id, int x, int y,
                                    std::int16_t button) const {
    // The backdrop takes no input.
    if (window_of(window_id) != Window::Form1) return {.kind = InputKind::PointerOther};
    return {.kind = kind, .x = static_cast<float>(x), .y = static_cast<float>(y), .button = button,
            .shift = shift_keys_held()};
}

InputEvent SdlPlatform::input_of(const SDL_Event& event, std::size_t index) const {
    switch (event.type) {
        case SDL_QUIT:  // SIGINT, SIGTERM, or the session asks
            return {.kind = InputKind::Close};
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT))
                return {.kind = InputKind::Close};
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
        case SDL_SYSWMEVENT:
            if (desktop::is_screen_change(*event.syswm.msg)) return {.kind = InputKind::ScreenChanged};
            break;
        case SDL_DISPLAYEVENT:
            return {.kind = InputKind::ScreenChanged};
        case SDL_WINDOWEVENT: {
            const bool over_scene = window_of(event.window.windowID) == Window::Form1;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED && over_scene) return {.kind = InputKind::Exposed};
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                return {.kind = over_scene ? InputKind::Leave : InputKind::PointerOther};
            if (event.window.event == SDL_WINDOWEVENT_ENTER) return {.kind = InputKind::PointerOther};
            if (event.window.event == SDL_WINDOWEVENT_CLOSE && window_of(event.window.windowID))
                return {.kind = InputKind::Close};
            break;
        }
        default:
            break;
    }
    return {.kind = InputKind::Native, .native = index};
}

void SdlPlatform::handle_native(std::size_t index) {
    const SDL_Event& event = events_[index];
    switch (event.type) {
        case SDL_SYSWMEVENT:
            if (desktop::is_come_to_front(*event.syswm.msg)) {
                bring_to_front();
                desktop::answer_come_to_front(*event.syswm.msg);
            }
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(event.window);
            break;
        default:
            break;
    }
}

void SdlPlatform::handle_window_event(const SDL_WindowEvent& event) {
    const auto window = window_of(event.windowID);
    if (!window) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:  // the backdrop's: the scene's is the program's
            backdrop_exposed();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            window_hidden(*window);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (*window == Window::Form2) keep_scene_in_front();
            break;
        default:
            break;
    }
}

}  // namespace kelmoth::sdl
