// Windows' messages as the program's input: each input message turned into
// an input event on the windows' thread, as it comes, and queued for the
// program, runs of the same news merged; the rest Windows' own business. The
// program takes the queue in batches at its own pace.
#include <windowsx.h>

#include <algorithm>

#include "input/event_queue.h"
#include "input/event_stamp.h"
#include "win32/win32_platform.h"

namespace kelmoth::win32 {

namespace {

std::int16_t buttons_held(WPARAM wparam) {
    return static_cast<std::int16_t>((wparam & MK_LBUTTON ? buttons::kLeft : 0) |
                                     (wparam & MK_RBUTTON ? buttons::kRight : 0) |
                                     (wparam & MK_MBUTTON ? buttons::kMiddle : 0));
}

// The button a press or release message is about, if it is one.
std::optional<std::pair<InputKind, std::int16_t>> button_of(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: return std::pair{InputKind::Press, buttons::kLeft};
        case WM_RBUTTONDOWN: return std::pair{InputKind::Press, buttons::kRight};
        case WM_MBUTTONDOWN: return std::pair{InputKind::Press, buttons::kMiddle};
        case WM_LBUTTONUP: return std::pair{InputKind::Release, buttons::kLeft};
        case WM_RBUTTONUP: return std::pair{InputKind::Release, buttons::kRight};
        case WM_MBUTTONUP: return std::pair{InputKind::Release, buttons::kMiddle};
        default: return std::nullopt;
    }
}

// The lock of Win32Platform::SharedState, never deleted.
CRITICAL_SECTION& shared_lock() {
    static CRITICAL_SECTION* const lock = [] {
        static CRITICAL_SECTION made;
        InitializeCriticalSection(&made);
        return &made;
    }();
    return *lock;
}

}  // namespace

std::int16_t Win32Platform::shift_keys_held(WPARAM wparam) const {
    return static_cast<std::int16_t>((wparam & MK_SHIFT ? shift_keys::kShift : 0) |
                                     (wparam & MK_CONTROL ? shift_keys::kCtrl : 0) |
                                     (alt_held_ ? shift_keys::kAlt : 0));
}

void Win32Platform::pointer_left() {
    if (!pointer_inside_) return;
    pointer_inside_ = false;
    add({.kind = InputKind::Leave});
}

Win32Platform::SharedState::SharedState() { EnterCriticalSection(&shared_lock()); }

Win32Platform::SharedState::~SharedState() { LeaveCriticalSection(&shared_lock()); }

void Win32Platform::add(const InputEvent& event) {
    const bool first = pending_.empty();
    queue_event(pending_, event);
    if (first) SetEvent(input_queued_);
}

void Win32Platform::add_quit_key(SHORT(WINAPI* key_state)(int)) {
    add({.kind = InputKind::QuitKey,
         .shift = static_cast<std::int16_t>((key_state(VK_SHIFT) < 0 ? shift_keys::kShift : 0) |
                                            (key_state(VK_CONTROL) < 0 ? shift_keys::kCtrl : 0))});
}

void Win32Platform::take_presses_first() {
    // A button's press or release, with its own place. Asked whether one is
    // queued, Wine's X driver takes the X server's button events alone,
    // ahead of the others it has read.
    MSG message;
    for (int taken = 0; taken < 8 && (HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON) &&
                        PeekMessageW(&message, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE);
         ++taken) {
        DispatchMessageW(&message);
    }
    // Escape pressed since the last look, by Windows' record of presses
    // (kept as the keys are read, before their messages are queued), while
    // the scene has the keyboard; its key message is passed over when it comes.
    if (!(GetAsyncKeyState(VK_ESCAPE) & 1) || GetForegroundWindow() != form1_) return;
    const SharedState shared;
    if (windows_closed_) return;
    ++escapes_taken_first_;
    add_quit_key(GetAsyncKeyState);
}

void Win32Platform::take_queued(std::size_t limit, std::vector<InputEvent>& batch) {
    const SharedState shared;
    const std::size_t taken = std::min(limit, pending_.size());
    batch.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void Win32Platform::read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) {
    take_queued(limit, batch);  // the rest of a burst first, without waiting
    if (!batch.empty()) return;
    // With a timer running, input waits for its tick: one wake-up a frame
    // however the pointer moves. Without one, input wakes the program. The
    // wait is Windows' message wait, which also sends the frames shown
    // since the last one on to the screen (Wine's window surfaces).
    const DWORD handles = timeout_ms ? 0 : 1;
    MsgWaitForMultipleObjectsEx(handles, &input_queued_, timeout_ms ? static_cast<DWORD>(*timeout_ms) : INFINITE,
                                QS_ALLINPUT, 0);
    // This thread has no windows; what is posted to it is taken, a batch at most.
    MSG message;
    for (std::size_t taken = 0; taken < limit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++taken)
        DispatchMessageW(&message);
    take_queued(limit, batch);
}

std::optional<LRESULT> Win32Platform::on_message(Window window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == come_forward_message()) {  // from a second start
        come_forward();
        return kCameForward;
    }
    switch (message) {
        case WM_CLOSE:  // Alt+F4, the task bar's close, the session
            add({.kind = InputKind::Close});
            return 0;
        case WM_ENDSESSION:
            if (wparam) add({.kind = InputKind::Close});
            return 0;
        case WM_DISPLAYCHANGE:
        case WM_DPICHANGED:
            // Monitors changed, or the backdrop's monitor changed its scale:
            // the program fits both windows again by its own rule (rather
            // than at the size Windows suggests).
            if (window == Window::Form2) add({.kind = InputKind::ScreenChanged});
            return 0;
        case WM_KEYDOWN:
            // Escape is the quit button from the keyboard; a held key's
            // repeats are not new presses.
            if (wparam == VK_ESCAPE && !(lparam & (1 << 30))) {
                if (escapes_taken_first_ > 0) {
                    --escapes_taken_first_;
                } else {
                    (void)GetAsyncKeyState(VK_ESCAPE);  // taken: not again from the record of presses
                    add_quit_key(GetKeyState);
                }
                return 0;
            }
            return std::nullopt;
        case WM_SETFOCUS:
            // Escape pressed while another program had the keyboard is not ours.
            (void)GetAsyncKeyState(VK_ESCAPE);
            return std::nullopt;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_KEYUP:
            // Alt, for the shift keys of pointer events: kept from the key
            // messages rather than asked of Windows at every move.
            if (wparam == VK_MENU) alt_held_ = message == WM_SYSKEYDOWN;
            return std::nullopt;
        case WM_KILLFOCUS:
            alt_held_ = false;
            return std::nullopt;
        case WM_SETCURSOR:
            // A click on the disabled backdrop asks for its pointer with
            // HTERROR, to which the default answer is a beep. The backdrop is
            // inert: the arrow, and no sound. A pointer here has left the
            // scene.
            if (window == Window::Form2) {
                show_cursor(arrow_);
                pointer_left();
                return TRUE;
            }
            break;
        default:
            break;
    }
    if (window != Window::Form1) return std::nullopt;  // the backdrop takes no input
    switch (message) {
        case WM_PAINT:
            // The program's thread alone draws in the scene: it shows it all again.
            ValidateRect(form1_, nullptr);
            add({.kind = InputKind::Exposed});
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted from the scene
        case WM_SETCURSOR:
            if (LOWORD(lparam) != HTCLIENT) return std::nullopt;
            show_cursor(scene_cursor_);
            return TRUE;
        default:
            return on_scene_input(message, wparam, lparam);
    }
}

std::optional<LRESULT> Win32Platform::on_scene_input(UINT message, WPARAM wparam, LPARAM lparam) {
    const float x = static_cast<float>(GET_X_LPARAM(lparam));
    const float y = static_cast<float>(GET_Y_LPARAM(lparam));
    if (message == WM_MOUSEMOVE) {
        pointer_inside_ = true;
        add({.kind = InputKind::Move, .x = x, .y = y, .button = buttons_held(wparam),
             .shift = shift_keys_held(wparam)});
        return 0;
    }
    const auto button = button_of(message);
    if (!button) return std::nullopt;
    // The scene keeps the pointer from a press to the last release, so the
    // release comes here wherever it happens.
    if (button->first == InputKind::Press) SetCapture(form1_);
    if (button->first == InputKind::Release && !buttons_held(wparam)) ReleaseCapture();
    // Stamped with the moment it happened: Wine's X driver can hand it over
    // seconds late under a flood, after the moon has moved on.
    const auto when = moment_of_stamp(std::chrono::steady_clock::now(), GetTickCount(),
                                      static_cast<std::uint32_t>(GetMessageTime()));
    add({.kind = button->first, .x = x, .y = y, .button = button->second, .shift = shift_keys_held(wparam),
         .when = when});
    return 0;
}

}  // namespace kelmoth::win32
