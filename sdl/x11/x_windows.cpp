#include "sdl/x11/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace kelmoth::x11 {

namespace {

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

void set_atoms(Display* display, ::Window window, const char* property, std::initializer_list<const char*> names) {
    std::vector<Atom> atoms;
    for (const char* name : names) atoms.push_back(atom(display, name));
    XChangeProperty(display, window, atom(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// What a window is called, for tools that look for it by name or class.
void name_window(Display* display, ::Window window, const char* title, XWMHints* wm_hints) {
    XClassHint class_hint{const_cast<char*>("kelmoth"), const_cast<char*>(kWindowClass)};
    XTextProperty name{};  // plain STRING where the title allows, as older readers expect
    char* names[] = {const_cast<char*>(title)};
    if (Xutf8TextListToTextProperty(display, names, 1, XStdICCTextStyle, &name) == Success) {
        XSetWMProperties(display, window, &name, &name, nullptr, 0, nullptr, wm_hints, &class_hint);
        XFree(name.value);
    }
    XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                    static_cast<int>(std::strlen(title)));
}

// What the backdrop says of itself to a window manager: names, class,
// process, protocols, input, and no frame.
void describe(Display* display, ::Window window, const char* title) {
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    name_window(display, window, title, &wm_hints);
    const long pid = getpid();
    XChangeProperty(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom protocols[] = {atom(display, "WM_DELETE_WINDOW"), atom(display, "_NET_WM_PING")};
    XSetWMProtocols(display, window, protocols, 2);
    set_atoms(display, window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_NORMAL"});
    // Motif's hints: flags (decorations given), functions, decorations (none).
    const long motif[5] = {2, 0, 0, 0, 0};
    const Atom motif_hints = atom(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motif_hints, motif_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
}

// A window inside `parent` at `place` (the parent's coordinates), no border.
::Window create_window(Display* display, ::Window parent, const ScreenBox& place, unsigned long mask,
                       XSetWindowAttributes& attributes) {
    return XCreateWindow(display, parent, place.x, place.y, static_cast<unsigned>(place.width),
                         static_cast<unsigned>(place.height), 0, CopyFromParent, InputOutput, CopyFromParent, mask,
                         &attributes);
}

// _NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, each in a long.
void set_icon(Display* display, ::Window window, const PixelImage& icon) {
    std::vector<long> data;
    data.reserve(2 + icon.pixels.size());
    data.push_back(icon.width);
    data.push_back(icon.height);
    for (const std::uint32_t pixel : icon.pixels) data.push_back(static_cast<long>(pixel));
    XChangeProperty(display, window, atom(display, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace

::Window create_backdrop_window(Display* display, const char* title, const PixelImage& icon, bool full_screen) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.event_mask = kBackdropEvents;
    const ::Window window =
        create_window(display, DefaultRootWindow(display), {0, 0, 1, 1}, CWBackPixel | CWEventMask, attributes);
    describe(display, window, title);
    set_icon(display, window, icon);
    set_backdrop_states(display, window, full_screen);
    return window;
}

::Window create_scene_window(Display* display, const char* title, ::Window backdrop, const ScreenBox& place) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = kSceneEvents;
    const ::Window window = create_window(display, backdrop, place, CWBackPixmap | CWEventMask, attributes);
    name_window(display, window, title, nullptr);
    return window;
}

void set_backdrop_states(Display* display, ::Window backdrop, bool full_screen) {
    // Full screen and nothing more, as a full-screen game asks: the window
    // manager lays it out over panels while it has the focus, and lets
    // other programs' windows come in front of it when they take the focus.
    if (full_screen)
        set_atoms(display, backdrop, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
    else
        set_atoms(display, backdrop, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE"});
}

bool is_close_request(const XEvent& event) {
    return event.type == ClientMessage && event.xclient.format == 32 &&
           event.xclient.message_type == atom(event.xany.display, "WM_PROTOCOLS") &&
           static_cast<Atom>(event.xclient.data.l[0]) == atom(event.xany.display, "WM_DELETE_WINDOW");
}

bool answer_ping(const XEvent& event) {
    Display* display = event.xany.display;
    if (event.type != ClientMessage || event.xclient.format != 32 ||
        event.xclient.message_type != atom(display, "WM_PROTOCOLS") ||
        static_cast<Atom>(event.xclient.data.l[0]) != atom(display, "_NET_WM_PING"))
        return false;
    XEvent pong = event;
    pong.xclient.window = DefaultRootWindow(display);
    XSendEvent(display, pong.xclient.window, False, SubstructureRedirectMask | SubstructureNotifyMask, &pong);
    return true;
}

}  // namespace kelmoth::x11
