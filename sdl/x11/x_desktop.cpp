#include "sdl/x11/x_desktop.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "program/platform.h"
#include "sdl/x11/display_loss.h"

namespace kelmoth::x11 {

namespace {

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A 32-bit client message of `type` about `window`; its data all zero.
XEvent client_message(Display* display, ::Window window, const char* type) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, type);
    event.xclient.format = 32;
    return event;
}

// The window's ancestor that is a child of the root: itself, or the frame a
// window manager put it in.
::Window top_level(Display* display, ::Window window) {
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// The claim on a display that the first program holds, one per screen.
Atom display_claim(Display* display) {
    const std::string name = "_KELMOTH_ZARVANE_S" + std::to_string(DefaultScreen(display));
    return atom(display, name.c_str());
}

}  // namespace

Monitors monitors(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    Monitors found;
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count)) {
        for (int i = 0; i < count; ++i)
            found.boxes.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
        XRRFreeMonitors(info);
    }
    // A Xinerama setup, where RandR sees the first head alone: its heads.
    if (found.boxes.size() <= 1 && XineramaIsActive(display)) {
        int heads = 0;
        if (XineramaScreenInfo* info = XineramaQueryScreens(display, &heads)) {
            if (heads > 1) {
                found.boxes.clear();
                for (int i = 0; i < heads; ++i)
                    found.boxes.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
            }
            XFree(info);
        }
    }
    if (found.boxes.empty()) {  // no RandR: the screen is one monitor
        const int screen = DefaultScreen(display);
        found.boxes.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    }
    ::Window root_back = 0, child = 0;
    int pointer_x = 0, pointer_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    if (XQueryPointer(display, root, &root_back, &child, &pointer_x, &pointer_y, &window_x, &window_y, &buttons))
        found.under_pointer = monitor_at(found.boxes, pointer_x, pointer_y);
    return found;
}

std::optional<double> xft_dpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    return resources ? resource_number(resources, "Xft.dpi") : std::nullopt;
}

namespace {

// The window's WM_STATE as its window manager set it, if it set one.
std::optional<long> wm_state(const XWindow& x) {
    const Atom wm_state = atom(x.display, "WM_STATE");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<long> state;
    if (XGetWindowProperty(x.display, x.window, wm_state, 0, 1, False, wm_state, &type, &format, &items, &left,
                           &data) == Success &&
        items == 1 && format == 32)
        state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return state;
}

}  // namespace

bool in_a_frame(const XWindow& window) {
    const RefusalsCaught gone_meanwhile(window.display);  // a frame may go with its manager
    return top_level(window.display, window.window) != window.window;
}

bool hidden_for_good(const XWindow& window) {
    if (!in_a_frame(window)) return true;
    return wm_state(window) == IconicState;
}

void activate(const XWindow& window) {
    XEvent event = client_message(window.display, window.window, "_NET_ACTIVE_WINDOW");
    event.xclient.data.l[0] = 2;  // as the user would from a pager: not refused as focus stealing
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(window.display, DefaultRootWindow(window.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(window.display, window.window);
    XFlush(window.display);
}

void watch_screen(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, StructureNotifyMask);
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(display, &event_base, &error_base))
        XRRSelectInput(display, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool is_screen_change(XEvent& event) {
    Display* display = event.xany.display;
    int event_base = 0, error_base = 0;
    const bool randr = XRRQueryExtension(display, &event_base, &error_base) &&
                       (event.type == event_base + RRScreenChangeNotify || event.type == event_base + RRNotify);
    if (!randr && !(event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display)))
        return false;
    XRRUpdateConfiguration(&event);  // Xlib's idea of the screen's size follows
    return true;
}

namespace {

// Waits up to kRunningProgramAnswers for the holder's answer on `x`'s window.
bool answered(const XWindow& x) {
    const Atom answer = atom(x.display, "_KELMOTH_CAME_TO_FRONT");
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + kRunningProgramAnswers;
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(x.display, x.window, ClientMessage, &event)) {
            if (event.xclient.message_type == answer) return true;
        }
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(x.display), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        XEventsQueued(x.display, QueuedAfterReading);  // reads what came
    }
}

}  // namespace

bool claim_display(const XWindow& x) {
    const Atom claim = display_claim(x.display);
    XGrabServer(x.display);  // look and take in one step: two starts cannot both win
    const ::Window holder = XGetSelectionOwner(x.display, claim);
    if (holder == None) XSetSelectionOwner(x.display, claim, x.window, CurrentTime);
    XUngrabServer(x.display);
    XSync(x.display, False);
    if (holder == None) return true;
    // The first program is asked to come to the front, and answers on this
    // program's window. A holder that does not (frozen, or not ours) is
    // named rather than taken for a toy that came forward.
    XEvent event = client_message(x.display, holder, "_KELMOTH_COME_TO_FRONT");
    event.xclient.data.l[0] = static_cast<long>(x.window);  // where to answer
    {
        const RefusalsCaught holder_gone(x.display);  // it may end meanwhile
        XSendEvent(x.display, holder, False, NoEventMask, &event);
    }
    if (!answered(x)) throw running_program_silent("this display");
    return false;
}

bool is_come_to_front(const XEvent& event) {
    return event.type == ClientMessage &&
           event.xclient.message_type == atom(event.xany.display, "_KELMOTH_COME_TO_FRONT");
}

void answer_come_to_front(const XClientMessageEvent& asked) {
    XEvent event = client_message(asked.display, static_cast<::Window>(asked.data.l[0]), "_KELMOTH_CAME_TO_FRONT");
    const RefusalsCaught asker_gone(asked.display);  // it may have given up and ended
    XSendEvent(asked.display, event.xclient.window, False, NoEventMask, &event);
}

}  // namespace kelmoth::x11
