#include "sdl/x11/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "program/platform.h"

namespace kelmoth::sdl::desktop {

namespace {

struct XWindow {
    Display* display;
    ::Window window;
};

std::optional<XWindow> x_window(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!window || !SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return XWindow{system.info.x11.display, system.info.x11.window};
}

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

// While it lives, X errors are ignored rather than ending the program: for
// questions about other programs' windows, which may go at any moment.
class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display* display) : display_(display) {
        XSync(display_, False);  // earlier requests keep the handler they had
        previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ErrorsIgnored() {
        XSync(display_, False);  // errors of these requests arrive under this handler
        XSetErrorHandler(previous_);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// The claim on a display that the first program holds, one per screen.
Atom display_claim(Display* display) {
    const std::string name = "_KELMOTH_ZARVANE_S" + std::to_string(DefaultScreen(display));
    return atom(display, name.c_str());
}

void ask_state(const XWindow& x, long action, const char* state) {
    XEvent event = client_message(x.display, x.window, "_NET_WM_STATE");
    event.xclient.data.l[0] = action;  // 0 remove, 1 add
    event.xclient.data.l[1] = static_cast<long>(atom(x.display, state));
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x.display, DefaultRootWindow(x.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.display);
}

}  // namespace

std::optional<Monitors> monitors(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return std::nullopt;
    const ::Window root = DefaultRootWindow(x->display);
    Monitors found;
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(x->display, root, True, &count)) {
        for (int i = 0; i < count; ++i)
            found.boxes.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
        XRRFreeMonitors(info);
    }
    if (found.boxes.empty()) {  // no RandR: the screen is one monitor
        const int screen = DefaultScreen(x->display);
        found.boxes.push_back({0, 0, DisplayWidth(x->display, screen), DisplayHeight(x->display, screen)});
    }
    ::Window root_back = 0, child = 0;
    int pointer_x = 0, pointer_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    if (XQueryPointer(x->display, root, &root_back, &child, &pointer_x, &pointer_y, &window_x,
                      &window_y, &buttons))
        found.under_pointer = monitor_at(found.boxes, pointer_x, pointer_y);
    return found;
}

std::optional<std::string> other_than_default_visual(SDL_Window* window) {
    const auto x = x_window(window);
    XWindowAttributes attributes;
    if (!x || !XGetWindowAttributes(x->display, x->window, &attributes)) return std::nullopt;
    Visual* screen_visual = DefaultVisual(x->display, DefaultScreen(x->display));
    if (attributes.visual == screen_visual) return std::nullopt;
    return std::to_string(XVisualIDFromVisual(screen_visual));
}

std::optional<double> xft_dpi(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return std::nullopt;
    const char* resources = XResourceManagerString(x->display);
    return resources ? resource_number(resources, "Xft.dpi") : std::nullopt;
}

void mark_full_screen(SDL_Window* backdrop) {
    const auto x = x_window(backdrop);
    if (!x) return;
    const Atom states[] = {atom(x->display, "_NET_WM_STATE_FULLSCREEN"),
                           atom(x->display, "_NET_WM_STATE_ABOVE")};
    XChangeProperty(x->display, x->window, atom(x->display, "_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
    XWindowAttributes attributes;
    const int screen = DefaultScreen(x->display);
    if (XGetWindowAttributes(x->display, x->window, &attributes) &&
        attributes.visual == DefaultVisual(x->display, screen))
        XSetWindowColormap(x->display, x->window, DefaultColormap(x->display, screen));
    XFlush(x->display);
}

void set_window_class(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return;
    XClassHint hint{const_cast<char*>("kelmoth"), const_cast<char*>(kWindowClass)};
    XSetClassHint(x->display, x->window, &hint);
}

void ask_above(SDL_Window* window) {
    if (const auto x = x_window(window)) ask_state(*x, 1, "_NET_WM_STATE_ABOVE");
}

bool others_above(SDL_Window* backdrop, SDL_Window* scene) {
    const auto x = x_window(backdrop), own = x_window(scene);
    if (!x) return false;
    const ErrorsIgnored gone_meanwhile(x->display);  // frames and panels come and go
    const ::Window backdrop_top = top_level(x->display, x->window);
    const ::Window scene_top = own ? top_level(own->display, own->window) : None;
    XWindowAttributes covered;
    if (!XGetWindowAttributes(x->display, backdrop_top, &covered)) return false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x->display, DefaultRootWindow(x->display), &root, &parent, &children, &count))
        return false;
    bool found = false, above = false;  // bottom of the stack first
    for (unsigned i = 0; i < count && !found; ++i) {
        if (children[i] == backdrop_top) above = true;
        if (!above || children[i] == backdrop_top || children[i] == scene_top) continue;
        XWindowAttributes other;
        found = XGetWindowAttributes(x->display, children[i], &other) && other.map_state == IsViewable &&
                other.c_class == InputOutput && !other.override_redirect &&
                other.x < covered.x + covered.width && other.x + other.width > covered.x &&
                other.y < covered.y + covered.height && other.y + other.height > covered.y;
    }
    if (children) XFree(children);
    return found;
}

void mark_above_only(SDL_Window* backdrop) {
    const auto x = x_window(backdrop);
    if (!x) return;
    // The window manager clears the state of a window it lets go: wait until
    // it has (WM_STATE gone or withdrawn), for half a second at most.
    const Atom wm_state = atom(x->display, "WM_STATE");
    for (int tries = 0; tries < 50; ++tries) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        XSync(x->display, False);
        const bool held = XGetWindowProperty(x->display, x->window, wm_state, 0, 1, False, wm_state, &type,
                                             &format, &items, &left, &data) == Success &&
                          items == 1 && format == 32 && reinterpret_cast<long*>(data)[0] != WithdrawnState;
        if (data) XFree(data);
        if (!held) break;
        SDL_Delay(10);
    }
    const Atom above = atom(x->display, "_NET_WM_STATE_ABOVE");
    XChangeProperty(x->display, x->window, atom(x->display, "_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
    XFlush(x->display);
}

void mark_borderless(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return;
    // Motif's hints: flags (decorations given), functions, decorations (none).
    const long hints[5] = {2, 0, 0, 0, 0};
    const Atom motif = atom(x->display, "_MOTIF_WM_HINTS");
    XChangeProperty(x->display, x->window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

bool hidden_for_good(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return true;
    const ErrorsIgnored gone_meanwhile(x->display);  // a frame may go with its manager
    if (top_level(x->display, x->window) == x->window) return true;  // no frame holds it
    const Atom wm_state = atom(x->display, "WM_STATE");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool iconic = XGetWindowProperty(x->display, x->window, wm_state, 0, 1, False, wm_state, &type,
                                           &format, &items, &left, &data) == Success &&
                        items == 1 && format == 32 && reinterpret_cast<long*>(data)[0] == IconicState;
    if (data) XFree(data);
    return iconic;
}

bool stacked_above(SDL_Window* lower, SDL_Window* upper) {
    const auto low = x_window(lower), up = x_window(upper);
    if (!low || !up) return false;
    const ErrorsIgnored gone_meanwhile(low->display);  // a frame may go with its manager
    const ::Window low_top = top_level(low->display, low->window);
    const ::Window up_top = top_level(up->display, up->window);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(low->display, DefaultRootWindow(low->display), &root, &parent, &children, &count))
        return false;
    int low_at = -1, up_at = -1;  // bottom of the stack first
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == low_top) low_at = static_cast<int>(i);
        if (children[i] == up_top) up_at = static_cast<int>(i);
    }
    if (children) XFree(children);
    return low_at > up_at && up_at >= 0;
}

void activate(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return;
    XEvent event = client_message(x->display, x->window, "_NET_ACTIVE_WINDOW");
    event.xclient.data.l[0] = 2;  // as the user would from a pager: not refused as focus stealing
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x->display, DefaultRootWindow(x->display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(x->display, x->window);
    XFlush(x->display);
}

namespace {

// Whether an X event tells of a change of the screen's size or monitors.
bool screen_changed(const XEvent& event) {
    Display* display = event.xany.display;
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(display, &event_base, &error_base) &&
        (event.type == event_base + RRScreenChangeNotify || event.type == event_base + RRNotify))
        return true;
    return event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display);
}

bool asked_to_come_to_front(const XEvent& event) {
    return event.type == ClientMessage &&
           event.xclient.message_type == atom(event.xany.display, "_KELMOTH_COME_TO_FRONT");
}

// With system events on, SDL would queue one for every X event, and each
// one queued while the loop sleeps makes SDL wake it with a message through
// the X server, which comes back as one more X event. Only the system
// events the program reads are queued: nothing echoes, and runs of pointer
// moves reach the event dispatch side by side, to be merged there.
int keep_events_the_program_reads(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    return message && message->subsystem == SDL_SYSWM_X11 &&
           (screen_changed(message->msg.x11.event) || asked_to_come_to_front(message->msg.x11.event));
}

}  // namespace

void watch_screen(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return;
    SDL_SetEventFilter(keep_events_the_program_reads, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const ::Window root = DefaultRootWindow(x->display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, root, &attributes)) return;
    // Added to what SDL already asks of the root window, never in place of it.
    XSelectInput(x->display, root, attributes.your_event_mask | StructureNotifyMask);
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(x->display, &event_base, &error_base))
        XRRSelectInput(x->display, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(x->display);
}

bool is_screen_change(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return false;
    XEvent event = message.msg.x11.event;
    if (!screen_changed(event)) return false;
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

bool claim_display(SDL_Window* window) {
    const auto x = x_window(window);
    if (!x) return true;  // nothing to share a display with
    const Atom claim = display_claim(x->display);
    XGrabServer(x->display);  // look and take in one step: two starts cannot both win
    const ::Window holder = XGetSelectionOwner(x->display, claim);
    if (holder == None) XSetSelectionOwner(x->display, claim, x->window, CurrentTime);
    XUngrabServer(x->display);
    XSync(x->display, False);
    if (holder == None) return true;
    // The first program is asked to come to the front, and answers on this
    // program's window. A holder that does not (frozen, or not ours) is
    // named rather than taken for a toy that came forward.
    XEvent event = client_message(x->display, holder, "_KELMOTH_COME_TO_FRONT");
    event.xclient.data.l[0] = static_cast<long>(x->window);  // where to answer
    {
        const ErrorsIgnored holder_gone(x->display);  // it may end meanwhile
        XSendEvent(x->display, holder, False, NoEventMask, &event);
    }
    if (!answered(*x)) throw running_program_silent("this display");
    return false;
}

void answer_come_to_front(const SDL_SysWMmsg& message) {
    const XClientMessageEvent& asked = message.msg.x11.event.xclient;
    XEvent event = client_message(asked.display, static_cast<::Window>(asked.data.l[0]), "_KELMOTH_CAME_TO_FRONT");
    const ErrorsIgnored asker_gone(asked.display);  // it may have given up and ended
    XSendEvent(asked.display, event.xclient.window, False, NoEventMask, &event);
}

bool is_come_to_front(const SDL_SysWMmsg& message) {
    return message.subsystem == SDL_SYSWM_X11 && asked_to_come_to_front(message.msg.x11.event);
}

}  // namespace kelmoth::sdl::desktop
