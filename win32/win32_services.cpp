#include "win32/win32_services.h"

#include <mmsystem.h>

#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include "assets/resources.h"
#include "program/picture_files.h"
#include "program/program_words.h"
#include "program/riff_form.h"
#include "program/scene_layout.h"
#include "win32/caption.h"
#include "win32/resource_lookup.h"
#include "win32/wide_text.h"

namespace kelmoth::win32 {

namespace {

[[noreturn]] void fail(const char* source) {
    throw RaisedError(errors::kOperationFailed, source, last_error_text());
}

// A pointer picture; its cursor is destroyed when the last picture using it goes.
class PointerPicture : public Picture {
public:
    explicit PointerPicture(std::shared_ptr<const CursorHandle> cursor) : cursor_(std::move(cursor)) {}
    HCURSOR cursor() const { return cursor_->get(); }

private:
    std::shared_ptr<const CursorHandle> cursor_;
};

// The monitor the pointer is on: the one the program covers.
ScreenBox monitor_under_pointer() {
    POINT at{};
    GetCursorPos(&at);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTOPRIMARY), &info))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT& box = info.rcMonitor;
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// The desktop's scale, by the rule every platform shares.
double system_desktop_scale() {
    HDC screen = GetDC(nullptr);
    const std::optional<double> dpi =
        screen ? std::optional<double>(GetDeviceCaps(screen, LOGPIXELSX)) : std::nullopt;
    if (screen) ReleaseDC(nullptr, screen);
    return kelmoth::desktop_scale(std::nullopt, dpi);
}

}  // namespace

Win32Services::Win32Services(HINSTANCE instance, std::optional<double> requested_scale)
    : instance_(instance), requested_scale_(requested_scale), arrow_(LoadCursor(nullptr, IDC_ARROW)) {}

Win32Services::~Win32Services() {
    close_windows();
    UnregisterClassW(kSceneClass, instance_);
    UnregisterClassW(kBackdropClass, instance_);
}

void Win32Services::start() {
    create_form2();
    if (on_load) on_load(Window::Form2);
}

HWND Win32Services::create_window(const wchar_t* class_name, const wchar_t* title, DWORD ex_style,
                                  HWND owner) {
    WNDCLASSEXW design{};
    design.cbSize = sizeof(design);
    design.lpfnWndProc = procedure;
    design.hInstance = instance_;
    // The program file's icon: the moon (shared: Windows frees it with the program).
    design.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED));
    design.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED));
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
    HWND window = CreateWindowExW(ex_style, class_name, title, WS_POPUP, 0, 0, 1, 1, owner, nullptr,
                                  instance_, this);
    if (!window) fail(class_name == kBackdropClass ? "Form2" : "Form1");
    return window;
}

void Win32Services::create_form2() {
    form2_ = create_window(kBackdropClass, wide(layout::kForm2.title).c_str(), WS_EX_APPWINDOW, nullptr);
    fit_to_screen();
}

void Win32Services::create_form1() {
    // Owned by the backdrop: Windows keeps it above the backdrop, and it has
    // no task-bar button of its own.
    form1_ = create_window(kSceneClass, wide(layout::kForm1.title).c_str(), 0, form2_);
    form1_context_ = GetDC(form1_);
    if (!form1_context_) fail("Form1");
    frame_ = PixelImage(layout::kForm1.width, layout::kForm1.height);
    hand_ = cursor_from_file(assets::hand_pointer(), scale_);
    place_windows();
    create_scene({
        .background = decode_jpeg(assets::background_picture(), "PicGrande"),
        .quit = decode_icon(assets::quit_picture(), "Image2"),
        .moon = decode_icon(assets::moon_picture(), "Image3"),
        .caption = render_caption(layout::kLabelCaption, "Verdana", layout::kLabelPoints,
                                  layout::kLabelColour),
    });
}

void Win32Services::fit_to_screen() {
    monitor_ = monitor_under_pointer();
    const double wanted = requested_scale_ ? *requested_scale_ : system_desktop_scale();
    const double scale =
        scene_scale(wanted, monitor_.width, monitor_.height, layout::kForm1.width, layout::kForm1.height);
    const bool rescaled = scale != scale_;
    scale_ = scale;
    place_windows();
    if (!form1_) return;
    if (rescaled) hand_ = cursor_from_file(assets::hand_pointer(), scale_);
    scene_.changed_all();
    present();
}

void Win32Services::place_windows() {
    if (form2_ && layout::kForm2.maximized)
        SetWindowPos(form2_, nullptr, monitor_.x, monitor_.y, monitor_.width, monitor_.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (!form1_) return;
    const ScreenBox place = centred_scene(monitor_, scale_, layout::kForm1.width, layout::kForm1.height);
    SetWindowPos(form1_, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    screen_.resize(place.width, place.height);
}

LRESULT CALLBACK Win32Services::procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Services*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    std::optional<LRESULT> result;
    if (self && self->on_message) {
        if (const auto window = self->window_of(handle)) {
            // No exception crosses into the system's code that called us: an
            // error is reported like a handler's, anything else ends the
            // program with its one line.
            try {
                run_handler([&] { result = self->on_message(*window, message, wparam, lparam); });
            } catch (const std::bad_alloc&) {
                fail_now("out of memory");
            } catch (const std::exception& error) {
                fail_now(error.what());
            }
        }
    }
    return result ? *result : DefWindowProcW(handle, message, wparam, lparam);
}

std::optional<Window> Win32Services::window_of(HWND handle) const {
    if (handle && handle == form1_) return Window::Form1;
    if (handle && handle == form2_) return Window::Form2;
    return std::nullopt;
}

ScenePoint Win32Services::design_point(int x, int y) const {
    return {design_coordinate(static_cast<float>(x), scale_), design_coordinate(static_cast<float>(y), scale_)};
}

void Win32Services::show_window(Window window) {
    if (window == Window::Form2) {
        if (!form2_) create_form2();
        ShowWindow(form2_, SW_SHOW);
        return;
    }
    if (!form1_) {
        create_form1();
        if (on_load) on_load(Window::Form1);  // its load handler shows it
        return;
    }
    ShowWindow(form1_, SW_SHOW);
    SetForegroundWindow(form1_);
    scene_.changed_all();
    present();
    show_pointer();
}

void Win32Services::enable_window(Window window, bool enabled) {
    // Disabled, the backdrop takes no input; a click on it brings the scene,
    // the window it owns, to the front.
    if (HWND handle = handle_of(window)) EnableWindow(handle, enabled ? TRUE : FALSE);
}

SizeF Win32Services::backdrop_size() {
    RECT area{};
    if (!form2_ || !GetClientRect(form2_, &area))
        throw RaisedError(errors::kOperationFailed, "drawing_area_size", "The window does not exist");
    return {static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top)};
}

void Win32Services::present() {
    if (!form1_ || ended()) return;
    const PixelRect area = scene_.take_changed();
    if (area.empty()) return;
    scene_.compose(frame_.view(), area);
    screen_.show(form1_context_, frame_.view(), area, scale_);
}

void Win32Services::paint(Window window) {
    HWND handle = handle_of(window);
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(handle, &paint);
    if (target && window == Window::Form1) screen_.paint(target, paint.rcPaint);
    EndPaint(handle, &paint);
}

HCURSOR Win32Services::wanted_cursor() const {
    const auto* custom = dynamic_cast<const PointerPicture*>(custom_pointer_.get());
    switch (scene_.pointer_choice(custom != nullptr)) {
        case PointerChoice::Hand: return hand_ ? hand_.get() : arrow_;
        case PointerChoice::Custom: return custom->cursor();
        case PointerChoice::Arrow: break;
    }
    return arrow_;
}

void Win32Services::set_cursor(HCURSOR cursor) {
    shown_cursor_ = cursor;
    SetCursor(cursor);
}

void Win32Services::set_cursor_now() { set_cursor(wanted_cursor()); }

void Win32Services::show_pointer() {
    // Windows asks again at the next move; a change under a still pointer
    // (the moon passing under it) shows now.
    if (!form1_ || !scene_.pointer_inside()) return;
    if (HCURSOR wanted = wanted_cursor(); wanted != shown_cursor_) set_cursor(wanted);
}

void Win32Services::set_custom_pointer(Window, PictureRef picture) {
    if (picture && !dynamic_cast<const PointerPicture*>(picture.get()))
        throw RaisedError(errors::kInvalidPicture, "set_custom_pointer", "Invalid picture");
    // The pointer it replaces is released only after the new one shows.
    auto replaced = std::exchange(custom_pointer_, std::move(picture));
    show_pointer();
}

std::vector<std::uint8_t> Win32Services::load_resource_bytes(int id, const std::string& type) {
    const std::span<const std::uint8_t> bytes =
        type == "CUSTOM" ? custom_resource(id) : std::span<const std::uint8_t>{};
    if (bytes.empty()) throw RaisedError(errors::kResourceNotFound, "load_resource_bytes", "Resource not found");
    return {bytes.begin(), bytes.end()};
}

PictureRef Win32Services::load_resource_icon(int id) {
    // Every call gives a new picture, but while one lives the next shares
    // its cursor: a pointer loaded afresh on every mouse move costs Windows
    // no new cursor each time.
    std::shared_ptr<const CursorHandle> cursor = icon_cursor_.lock();
    if (!cursor || id != icon_cursor_id_ || scale_ != icon_cursor_scale_) {
        CursorHandle made = cursor_from_icon_group(id, scale_);
        if (!made) throw RaisedError(errors::kResourceNotFound, "load_resource_icon", "Resource not found");
        cursor = std::make_shared<const CursorHandle>(std::move(made));
        icon_cursor_ = cursor;
        icon_cursor_id_ = id;
        icon_cursor_scale_ = scale_;
    }
    return std::make_shared<const PointerPicture>(std::move(cursor));
}

std::int32_t Win32Services::play_sound(const std::uint8_t* riff_image, std::size_t size,
                                       std::uint32_t flags) {
    // Clips come from memory only, and the player reads no further than the
    // RIFF form, which must lie within the block.
    if (!(flags & kSndMemory) || riff_form_size(riff_image, size) == 0) return 0;
    const DWORD passed = flags & (SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
    return PlaySoundA(reinterpret_cast<LPCSTR>(riff_image), nullptr, passed) ? 1 : 0;
}

void Win32Services::close_windows() {
    if (form1_) DestroyWindow(form1_);  // its own device context goes with it
    if (form2_) DestroyWindow(form2_);
    form1_ = form2_ = nullptr;
    form1_context_ = nullptr;
}

}  // namespace kelmoth::win32
