// The window services on Win32 and GDI: the backdrop and the scene window,
// pointers, the program's own resources and sound. What Form1 shows is kept
// by the scene (program/scene.h); this shows what changed of it through a
// DIB section the size of the window.
//
// The handlers work in the design's pixels; the scene window shows them at
// a scale that suits the monitor's DPI (program/screen_fit.h).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "program/scene_services.h"
#include "program/screen_fit.h"
#include "win32/pointers.h"
#include "win32/screen_pixels.h"

namespace kelmoth::win32 {

class Win32Services final : public SceneServices {
public:
    // The window classes of the backdrop and the scene.
    static constexpr const wchar_t* kBackdropClass = L"Kelmoth.Backdrop";
    static constexpr const wchar_t* kSceneClass = L"Kelmoth.Scene";

    // `requested_scale`, if given, replaces the monitor's own scale.
    explicit Win32Services(HINSTANCE instance, std::optional<double> requested_scale = std::nullopt);
    Win32Services(const Win32Services&) = delete;
    Win32Services& operator=(const Win32Services&) = delete;
    ~Win32Services() override;

    // Runs a window's load event when the window is created.
    std::function<void(Window)> on_load;
    // Receives the messages of both windows: a result, or nullopt for
    // Windows' own handling.
    std::function<std::optional<LRESULT>(Window, UINT, WPARAM, LPARAM)> on_message;

    // Creates Form2 and runs its load event: the program's start.
    void start();

    // For the event loop.
    //
    // Which of the program's windows a window handle is, if any.
    std::optional<Window> window_of(HWND handle) const;
    HWND handle_of(Window window) const { return window == Window::Form1 ? form1_ : form2_; }
    // A position in Form1's window as a position in the design's pixels.
    ScenePoint design_point(int x, int y) const;
    // Shows what changed since the last call.
    void present();
    // Paints the part of the window that Windows asks for.
    void paint(Window window);
    // Sets the pointer Form1 shows now (WM_SETCURSOR over its inside).
    void set_cursor_now();
    // The monitors, or their DPI, changed: cover the monitor again, and scale
    // and centre the scene on it.
    void fit_to_screen();

    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void set_custom_pointer(Window window, PictureRef picture) override;
    std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) override;
    PictureRef load_resource_icon(int id) override;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override;

private:
    SizeF backdrop_size() override;
    void show_pointer() override;
    void close_windows() override;
    void create_form2();
    void create_form1();
    HWND create_window(const wchar_t* class_name, const wchar_t* title, DWORD ex_style, HWND owner);
    void place_windows();
    HCURSOR wanted_cursor() const;
    void set_cursor(HCURSOR cursor);
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    HWND form2_ = nullptr;
    HWND form1_ = nullptr;
    HDC form1_context_ = nullptr;  // the scene window's own, kept for its life

    // The monitor the backdrop covers, and the scene's scale on it.
    std::optional<double> requested_scale_;
    ScreenBox monitor_;
    double scale_ = 1;

    PixelImage frame_;  // the scene as last composed, in the design's pixels
    ScreenPixels screen_;

    // Pointers: the design's hand, the system arrow, Form1's custom one.
    CursorHandle hand_;
    HCURSOR arrow_ = nullptr;
    HCURSOR shown_cursor_ = nullptr;
    std::shared_ptr<const Picture> custom_pointer_;
    // The cursor of the icon last loaded, shared while a picture holds it.
    std::weak_ptr<const CursorHandle> icon_cursor_;
    int icon_cursor_id_ = 0;
    double icon_cursor_scale_ = 0;
};

}  // namespace kelmoth::win32
