// The X server's events as the program's input: read once a wait ends, in
// batches, each turned into an input event; runs of the same news merged as
// they come in, so a burst of pointer moves fills no queue and pushes out no
// press; the window system's own business handled here in its turn.
#include <X11/Xlib-xcb.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cerrno>

#include "input/event_queue.h"
#include "sdl/sdl_platform.h"
#include "sdl/x11/x_desktop.h"
#include "sdl/x11/x_windows.h"

namespace kelmoth::sdl {

namespace {

std::int16_t button_code(unsigned button) {
    switch (button) {
        case Button1: return buttons::kLeft;
        case Button3: return buttons::kRight;
        case Button2: return buttons::kMiddle;
        default: return 0;  // the wheel and beyond
    }
}

std::int16_t buttons_held(unsigned state) {
    return static_cast<std::int16_t>((state & Button1Mask ? buttons::kLeft : 0) |
                                     (state & Button3Mask ? buttons::kRight : 0) |
                                     (state & Button2Mask ? buttons::kMiddle : 0));
}

std::int16_t shift_keys_held(unsigned state) {
    return static_cast<std::int16_t>((state & ShiftMask ? shift_keys::kShift : 0) |
                                     (state & ControlMask ? shift_keys::kCtrl : 0) |
                                     (state & Mod1Mask ? shift_keys::kAlt : 0));
}

}  // namespace

void SdlPlatform::read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) {
    batch.clear();
    natives_.clear();
    if (presenter_) presenter_->next_frame();
    take_queued(limit, batch);  // the rest of a burst first, without waiting
    if (!batch.empty()) return;
    if (wait(timeout_ms)) batch.push_back({.kind = InputKind::Close});
    // What the flush before the wait read, then everything that has come
    // since, in one read: Xlib reads the connection only once its queue is
    // empty, and the pointer's latest place is what the frame needs.
    take_queued(limit, batch);
    if (XQLength(display_) > 0) return;
    XEventsQueued(display_, QueuedAfterReading);
    xlib_holds_nothing_at_ = NextRequest(display_);
    take_queued(limit, batch);
}

void SdlPlatform::send_requests() {
    // Xlib's flush reads the connection as well, one more read a frame than
    // the one at the tick. The frame itself goes through XCB's queue; only
    // when Xlib has made requests since it last sent or read (its request
    // count moved) does it need its own flush.
    if (NextRequest(display_) == xlib_holds_nothing_at_) {
        xcb_flush(XGetXCBConnection(display_));
        return;
    }
    XFlush(display_);
    xlib_holds_nothing_at_ = NextRequest(display_);
}

void SdlPlatform::take_queued(std::size_t limit, std::vector<InputEvent>& batch) {
    while (batch.size() < limit && XQLength(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        const auto input = input_of(event);
        if (input) queue_event(batch, *input);
    }
}

bool SdlPlatform::wait(std::optional<int> timeout_ms) {
    if (timeout_ms) {
        send_requests();
    } else {
        XFlush(display_);  // which reads what has come, too
        if (XQLength(display_) > 0) return false;
    }
    // With a timer running, what the display sends waits for its tick: one
    // wake-up a frame however the pointer moves. Without one, it wakes.
    pollfd watched[2] = {{close_signals_.descriptor(), POLLIN, 0}, {ConnectionNumber(display_), POLLIN, 0}};
    const nfds_t count = timeout_ms ? 1 : 2;
    int ready = 0;
    while ((ready = poll(watched, count, timeout_ms.value_or(-1))) < 0 && errno == EINTR) {
    }
    return ready > 0 && (watched[0].revents & POLLIN) && close_signals_.take();
}

std::optional<Window> SdlPlatform::window_of(::Window window) const {
    if (window == form1_ && form1_ != None) return Window::Form1;
    if (window == form2_ && form2_ != None) return Window::Form2;
    return std::nullopt;
}

InputEvent SdlPlatform::pointer_input(InputKind kind, ::Window window, int x, int y, unsigned state,
                                      std::int16_t button) const {
    // The backdrop takes no input.
    if (window != form1_) return {.kind = InputKind::PointerOther};
    return {.kind = kind, .x = static_cast<float>(x), .y = static_cast<float>(y), .button = button,
            .shift = shift_keys_held(state)};
}

InputEvent SdlPlatform::native(const XEvent& event) {
    natives_.push_back(event);
    return {.kind = InputKind::Native, .native = natives_.size() - 1};
}

std::optional<InputEvent> SdlPlatform::input_of(XEvent& event) {
    const auto window = window_of(event.xany.window);
    switch (event.type) {
        case MotionNotify:
            return pointer_input(InputKind::Move, event.xmotion.window, event.xmotion.x, event.xmotion.y,
                                 event.xmotion.state, buttons_held(event.xmotion.state));
        case ButtonPress:
        case ButtonRelease: {
            const std::int16_t button = button_code(event.xbutton.button);
            if (button == 0) return std::nullopt;
            // A press on the backdrop keeps its place in the batch, and does nothing.
            return pointer_input(event.type == ButtonPress ? InputKind::Press : InputKind::Release,
                                 event.xbutton.window, event.xbutton.x, event.xbutton.y, event.xbutton.state,
                                 button);
        }
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_F4 && (event.xkey.state & Mod1Mask)) return InputEvent{.kind = InputKind::Close};
            if (key != XK_Escape || escape_down_) return std::nullopt;
            escape_down_ = true;
            return InputEvent{.kind = InputKind::QuitKey, .shift = shift_keys_held(event.xkey.state)};
        }
        case KeyRelease:
            if (XLookupKeysym(&event.xkey, 0) == XK_Escape) escape_down_ = false;
            return std::nullopt;
        case LeaveNotify:
            if (window != Window::Form1 || event.xcrossing.mode == NotifyGrab ||
                event.xcrossing.detail == NotifyInferior)
                return std::nullopt;
            return InputEvent{.kind = InputKind::Leave};
        case Expose:
            // The last of a series stands for it; the server paints the backdrop.
            if (event.xexpose.count > 0 || window != Window::Form1) return std::nullopt;
            return InputEvent{.kind = InputKind::Exposed};
        case FocusIn:
        case FocusOut:
        case UnmapNotify:
        case MapNotify:
        case ReparentNotify:
            return window ? std::optional(native(event)) : std::nullopt;
        case ClientMessage:
            if (x11::is_close_request(event)) return InputEvent{.kind = InputKind::Close};
            if (x11::answer_ping(event)) return std::nullopt;
            return x11::is_come_to_front(event) ? std::optional(native(event)) : std::nullopt;
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            return std::nullopt;
        default:
            // The server's word on a shared image comes every frame; ask it first.
            if (presenter_ && presenter_->put_done(event)) return std::nullopt;
            if (x11::is_screen_change(event)) return InputEvent{.kind = InputKind::ScreenChanged};
            return std::nullopt;
    }
}

void SdlPlatform::handle_native(std::size_t index) {
    const XEvent& event = natives_[index];
    const auto window = window_of(event.xany.window);
    switch (event.type) {
        case FocusIn:
        case FocusOut:
            handle_focus(event.xfocus);
            break;
        case UnmapNotify:
            if (window) window_hidden(*window);
            break;
        case ReparentNotify:  // a window manager let the window go, hidden
            if (window && event.xreparent.parent == DefaultRootWindow(display_)) window_hidden(*window);
            break;
        case MapNotify:
            if (window == Window::Form1) scene_mapped();
            break;
        case ClientMessage:
            bring_to_front();
            x11::answer_come_to_front(event.xclient);
            break;
        default:
            break;
    }
}

void SdlPlatform::handle_focus(const XFocusChangeEvent& event) {
    if (event.detail == NotifyPointer || event.detail == NotifyInferior) return;
    if (event.type == FocusOut) {
        if (focus_ == event.window) focus_ = None;
        return;
    }
    focus_ = event.window;
}

}  // namespace kelmoth::sdl
