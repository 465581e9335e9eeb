#include "win32/win32_platform.h"

#include <mmsystem.h>

#include <exception>
#include <new>
#include <string>

#include "assets/resource_ids.h"
#include "core/program_words.h"
#include "scene/scene_layout.h"
#include "win32/caption.h"
#include "win32/task_bar.h"
#include "win32/wide_text.h"

namespace kelmoth::win32 {

namespace {

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kOperationFailed, source, last_error_text());
}

// A pointer made by Windows; destroyed with the last picture that uses it.
class Win32Pointer : public NativePointer {
public:
    explicit Win32Pointer(CursorHandle cursor) : cursor_(std::move(cursor)) {}
    HCURSOR cursor() const { return cursor_.get(); }

private:
    CursorHandle cursor_;
};

// A monitor's whole area on the virtual screen; the primary screen's if
// Windows no longer knows the monitor.
ScreenBox box_of(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT& box = info.rcMonitor;
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// The system's logical pixels per inch, if it says.
std::optional<double> system_dots_per_inch() {
    HDC screen = GetDC(nullptr);
    if (!screen) return std::nullopt;
    const double dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A monitor's own pixels per inch (its scale in the display settings), from
// Windows 8.1 on; before, the system's, which all monitors share.
std::optional<double> dots_per_inch(HMONITOR monitor) {
    using MonitorDpiCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose
    static const auto monitor_dpi = [] {
        HMODULE shell_scaling = LoadLibraryW(L"shcore.dll");
        return shell_scaling ? reinterpret_cast<MonitorDpiCall>(reinterpret_cast<void*>(
                                   GetProcAddress(shell_scaling, "GetDpiForMonitor")))
                             : nullptr;
    }();
    UINT x = 0, y = 0;
    if (monitor_dpi && SUCCEEDED(monitor_dpi(monitor, kEffectiveDpi, &x, &y)) && x > 0) return x;
    return system_dots_per_inch();
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance)
    : instance_(instance), window_thread_([this] { take_presses_first(); }), arrow_(LoadCursor(nullptr, IDC_ARROW)) {
    input_queued_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    scene_cursor_ = arrow_;
    pending_.reserve(64);
}

Win32Platform::~Win32Platform() {
    close_windows();
    if (input_queued_) CloseHandle(input_queued_);
    // The cue still playing stops, and the sound system's thread with it,
    // before the process ends: ended under it, the thread could hold the
    // process up or take it down inside the audio driver.
    PlaySoundW(nullptr, nullptr, 0);
    timers_running(std::nullopt);
    // The claim is given up now, not as the process ends: a start that comes
    // meanwhile is the one program on the desktop. The windows and their
    // classes go with the process.
    if (instance_claim_) CloseHandle(instance_claim_);
}

bool Win32Platform::create_backdrop() {
    bool claimed = true;
    window_thread_.run([&] {
        // Made before the claim, so that a second start that finds the claim
        // taken also finds the first one's backdrop to ask.
        form2_ = create_window(kBackdropClass, wide(layout::kForm2.title).c_str(), WS_EX_APPWINDOW, nullptr);
        // Named in the session's own namespace: one toy per user's desktop.
        instance_claim_ = CreateMutexW(nullptr, FALSE, L"Local\\Kelmoth.Zarvane");
        if (!instance_claim_ || GetLastError() != ERROR_ALREADY_EXISTS) return;
        claimed = false;
        DestroyWindow(form2_);
        form2_ = nullptr;
        ask_first_to_come_forward();
    });
    return claimed;
}

void Win32Platform::ask_first_to_come_forward() {
    HWND first = nullptr;
    DWORD first_process = 0;
    while ((first = FindWindowExW(nullptr, first, kBackdropClass, nullptr))) {
        GetWindowThreadProcessId(first, &first_process);
        if (first_process != GetCurrentProcessId()) break;
    }
    // This start is the user's latest action, so Windows lets it hand the
    // right to come to the front to the first; which then takes it.
    DWORD_PTR answer = 0;
    if (first) AllowSetForegroundWindow(first_process);
    if (!first || !SendMessageTimeoutW(first, come_forward_message(), 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                       static_cast<UINT>(kRunningProgramAnswers.count()), &answer) ||
        answer != kCameForward) {
        throw running_program_silent("this desktop");
    }
}

UINT Win32Platform::come_forward_message() {
    static const UINT message = RegisterWindowMessageW(L"Kelmoth.Zarvane.ComeForward");
    return message;
}

void Win32Platform::come_forward() {
    // The second start has let this process take the foreground: the scene
    // comes to the front, its backdrop with it, and takes the keyboard.
    SetForegroundWindow(form1_ ? form1_ : form2_);
}

HWND Win32Platform::create_window(const wchar_t* class_name, const wchar_t* title, DWORD ex_style, HWND owner) {
    WNDCLASSEXW design{};
    design.cbSize = sizeof(design);
    design.lpfnWndProc = procedure;
    design.hInstance = instance_;
    // The program file's icon: the moon (shared: Windows frees it with the program).
    design.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(KELMOTH_APPLICATION_ICON), IMAGE_ICON, 32, 32, LR_SHARED));
    design.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(KELMOTH_APPLICATION_ICON), IMAGE_ICON, 16, 16, LR_SHARED));
    design.lpszClassName = class_name;
    // The scene keeps one device context for its life: a frame a hundred
    // times a second costs no fetching and freeing of one.
    if (class_name == kSceneClass) design.style = CS_OWNDC;
    if (class_name == kBackdropClass) {
        // Windows paints the backdrop black itself, on every exposure.
        design.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        design.hCursor = arrow_;
    }
    if (!RegisterClassExW(&design) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) fail("RegisterClassEx");
    HWND window = CreateWindowExW(ex_style, class_name, title, WS_POPUP, 0, 0, 1, 1, owner, nullptr, instance_, this);
    if (!window) fail(class_name == kBackdropClass ? "Form2" : "Form1");
    return window;
}

void Win32Platform::create_scene_window(const ScreenBox& place) {
    window_thread_.run([&] {
        // Owned by the backdrop: Windows keeps it above the backdrop, and it
        // has no task-bar button of its own. Its device context is the
        // program's thread's alone from now on.
        form1_ = create_window(kSceneClass, wide(layout::kForm1.title).c_str(), 0, form2_);
        form1_context_ = GetDC(form1_);
        if (!form1_context_) fail("Form1");
        SetWindowPos(form1_, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
        // The task bar stays on top of a window the monitor's size only while
        // that window is not active: the scene, the window that is, and the
        // backdrop are both marked as the full-screen program. Without a task
        // bar (or a shell to ask), there is nothing to cover.
        mark_full_screen(form2_);
        mark_full_screen(form1_);
    });
    screen_.resize(place.width, place.height);
}

ScreenFacts Win32Platform::screen() {
    // The program covers the monitor the pointer is on when it starts, and
    // stays on the backdrop's (or the nearest, if that one is gone).
    HMONITOR monitor = nullptr;
    if (form2_ && IsWindowVisible(form2_)) {
        monitor = MonitorFromWindow(form2_, MONITOR_DEFAULTTONEAREST);
    } else {
        POINT at{};
        GetCursorPos(&at);
        monitor = MonitorFromPoint(at, MONITOR_DEFAULTTOPRIMARY);
    }
    return {.monitor = box_of(monitor), .desktop_scale = desktop_scale(std::nullopt, dots_per_inch(monitor))};
}

void Win32Platform::place_windows(const ScreenBox& monitor, const ScreenBox& scene) {
    window_thread_.run([&] {
        SetWindowPos(form2_, nullptr, monitor.x, monitor.y, monitor.width, monitor.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (form1_)
            SetWindowPos(form1_, nullptr, scene.x, scene.y, scene.width, scene.height, SWP_NOZORDER | SWP_NOACTIVATE);
    });
    if (form1_) screen_.resize(scene.width, scene.height);
}

void Win32Platform::show_window(Window window) {
    window_thread_.run([&] {
        ShowWindow(handle_of(window), SW_SHOW);
        if (window == Window::Form1) SetForegroundWindow(form1_);
    });
}

void Win32Platform::enable_window(Window window, bool enabled) {
    // Disabled, the backdrop takes no input; a click on it brings the scene,
    // the window it owns, to the front.
    window_thread_.run([&] {
        if (HWND handle = handle_of(window)) EnableWindow(handle, enabled ? TRUE : FALSE);
    });
}

void Win32Platform::close_windows() {
    // The program ends right after this: Windows takes a process's windows
    // down as it ends, all at once. Destroyed (or hidden) one by one here,
    // each would cost Wine without a window manager 2 s, spent waiting for
    // one to withdraw it. From now on nothing is drawn or read from them,
    // and the windows' thread leaves them to Windows.
    const SharedState shared;
    windows_closed_ = true;
}

void Win32Platform::show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) {
    if (!windows_closed_) screen_.show(form1_context_, frame, area, scale, over);
}

PixelImage Win32Platform::render_caption(const char* caption, const char* font, int points, Colour colour,
                                         double scale) {
    // The font is named as fontconfig names it, "Face:style"; GDI takes the
    // face (the caption is always bold).
    const std::string_view pattern(font);
    return win32::render_caption(caption, pattern.substr(0, pattern.find(':')), points,
                                 static_cast<std::uint32_t>(colour), scale);
}

PointerRef Win32Platform::make_pointer(const PixelImage& picture, int hot_x, int hot_y) {
    // Destroyed on the windows' thread, after the pointer changes asked
    // before: that thread never shows a pointer that has gone.
    auto* made = new Win32Pointer(cursor_from_picture(picture, hot_x, hot_y));
    return std::shared_ptr<const Win32Pointer>(made, [thread = &window_thread_](const Win32Pointer* pointer) {
        if (!thread->post([pointer] { delete pointer; })) delete pointer;
    });
}

void Win32Platform::set_pointer(const NativePointer* pointer) {
    const HCURSOR cursor = pointer ? static_cast<const Win32Pointer*>(pointer)->cursor() : arrow_;
    // Windows asks again at the next move; a change under a still pointer
    // (the moon passing under it) shows now, once the windows' thread gets to it.
    window_thread_.post([this, cursor] {
        const SharedState shared;
        if (windows_closed_) return;
        scene_cursor_ = cursor;
        if (pointer_inside_) show_cursor(scene_cursor_);
    });
}

void Win32Platform::show_cursor(HCURSOR cursor) {
    if (cursor == shown_cursor_) return;
    SetCursor(cursor);
    shown_cursor_ = cursor;
}

void Win32Platform::timers_running(std::optional<DeadlineTimer::Duration> shortest) {
    // Windows' waits wake on its 15.6 ms clock unless asked for 1 ms, which
    // costs the whole system power: asked only while a timer is faster than
    // that clock (a run's 10 ms frames). The 50 ms ticks keep their rate on
    // the coarse clock, their deadlines being absolute.
    constexpr DeadlineTimer::Duration kSystemTick = std::chrono::milliseconds(15);
    const bool fine = shortest && *shortest < kSystemTick;
    if (fine == fine_timers_) return;
    fine_timers_ = fine;
    if (fine) {
        timeBeginPeriod(1);
    } else {
        timeEndPeriod(1);
    }
}

bool Win32Platform::play_clip(const std::uint8_t* riff_image, std::size_t) {
    return PlaySoundA(reinterpret_cast<LPCSTR>(riff_image), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY) != FALSE;
}

LRESULT CALLBACK Win32Platform::procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    std::optional<LRESULT> result;
    {
        // Once the program has ended, Windows' own handling until the process ends.
        const SharedState shared;
        auto* self = windows_closed_ ? nullptr : reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
        const auto window = self ? self->window_of(handle) : std::nullopt;
        // No exception crosses into the system's code that called us: an
        // error is reported like a handler's, anything else ends the program
        // with its one line.
        try {
            if (window) run_handler([&] { result = self->on_message(*window, message, wparam, lparam); });
        } catch (const std::bad_alloc&) {
            fail_now("out of memory");
        } catch (const std::exception& error) {
            fail_now(error.what());
        }
    }
    return result ? *result : DefWindowProcW(handle, message, wparam, lparam);
}

std::optional<Window> Win32Platform::window_of(HWND handle) const {
    if (handle && handle == form1_) return Window::Form1;
    if (handle && handle == form2_) return Window::Form2;
    return std::nullopt;
}

}  // namespace kelmoth::win32
