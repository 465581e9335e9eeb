// The platform on Win32 and GDI: the backdrop and the scene window, their
// pixels (a DIB section the size of the scene window), pointers and sound,
// and Windows' messages as the program's input. What the windows show, and
// when, is decided above (program/platform.h).
//
// The program calls it from its own thread; the windows belong to a thread
// of their own (win32/window_thread.h), whose messages become input events
// queued for the program, merged as they come. What the windows' thread does
// for a call, the call waits for, but the pointer's change, which may come
// in the middle of a flood of input.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "program/platform.h"
#include "win32/pointers.h"
#include "win32/screen_pixels.h"
#include "win32/window_thread.h"

namespace kelmoth::win32 {

class Win32Platform final : public Platform {
public:
    // The window classes of the backdrop and the scene.
    static constexpr const wchar_t* kBackdropClass = L"Kelmoth.Backdrop";
    static constexpr const wchar_t* kSceneClass = L"Kelmoth.Scene";

    explicit Win32Platform(HINSTANCE instance);
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;
    ~Win32Platform() override;

    bool create_backdrop() override;
    void create_scene_window(const ScreenBox& place) override;
    ScreenFacts screen() override;
    void place_windows(const ScreenBox& monitor, const ScreenBox& scene) override;
    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void close_windows() override;
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override;
    PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                              double scale) override;
    PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) override;
    void set_pointer(const NativePointer* pointer) override;
    bool play_clip(const std::uint8_t* riff_image, std::size_t size) override;
    void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) override;
    void handle_native(std::size_t) override {}  // Windows' own messages are handled on the windows' thread
    void timers_running(std::optional<DeadlineTimer::Duration> shortest) override;

    HWND handle_of(Window window) const { return window == Window::Form1 ? form1_ : form2_; }

private:
    // What a second start asks of the first, and the first's answer.
    static UINT come_forward_message();
    static constexpr LRESULT kCameForward = 0x5A52;
    // A second start: asks the running program to come to the front; throws
    // running_program_silent if none answers in time.
    void ask_first_to_come_forward();
    void come_forward();

    HWND create_window(const wchar_t* class_name, const wchar_t* title, DWORD ex_style, HWND owner);
    std::optional<Window> window_of(HWND handle) const;
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);
    // A message to one of the program's windows: a result, or nullopt for
    // Windows' own handling. Input goes to the batch being read.
    std::optional<LRESULT> on_message(Window window, UINT message, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_scene_input(UINT message, WPARAM wparam, LPARAM lparam);
    // Queues input for the program (on the windows' thread, holding SharedState).
    void add(const InputEvent& event);
    // While a flood's backlog is being taken: the presses that must not wait
    // behind it, taken first.
    void take_presses_first();
    // Escape as the quit key, with the shift keys `key_state` says are down.
    void add_quit_key(SHORT(WINAPI* key_state)(int));
    // Moves up to `limit` queued events to `batch`.
    void take_queued(std::size_t limit, std::vector<InputEvent>& batch);
    // The pointer left the scene (for our other window, or another program's).
    void pointer_left();
    // Shows `cursor` unless this thread shows it already: Windows keeps a
    // thread's cursor while the pointer visits other programs' windows.
    void show_cursor(HCURSOR cursor);
    std::int16_t shift_keys_held(WPARAM wparam) const;

    // Held by either thread while it touches what they share (pending_,
    // windows_closed_, the windows' own state). It lasts as long as the
    // process: the windows' thread may still come once the program has gone.
    class SharedState {
    public:
        SharedState();
        ~SharedState();
        SharedState(const SharedState&) = delete;
        SharedState& operator=(const SharedState&) = delete;
    };
    // The program has ended: the windows wait for the process's end, handled
    // by Windows alone.
    static inline bool windows_closed_ = false;

    HINSTANCE instance_;
    WindowThread window_thread_;
    HANDLE instance_claim_ = nullptr;  // one program per desktop
    HWND form2_ = nullptr;
    HWND form1_ = nullptr;
    HDC form1_context_ = nullptr;  // the scene window's own, kept for its life
    ScreenPixels screen_;
    HCURSOR arrow_ = nullptr;
    HCURSOR scene_cursor_ = nullptr;  // what the scene shows under the pointer
    std::vector<InputEvent> pending_;  // read since the last batch, for the program
    HANDLE input_queued_ = nullptr;    // set as pending_ gets its first event
    bool fine_timers_ = false;         // the system's clock at 1 ms (timeBeginPeriod)
    // The windows' thread's own.
    bool pointer_inside_ = false;      // over Form1 since its last move there; the backdrop tells when it leaves
    HCURSOR shown_cursor_ = nullptr;   // the cursor the windows' thread last set
    bool alt_held_ = false;            // from the keyboard messages, as GetKeyState would say
    int escapes_taken_first_ = 0;      // Escape presses taken before their key messages came
};

}  // namespace kelmoth::win32
