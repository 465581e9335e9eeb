// The X server's events as the program's input: each kind the platform
// reads, on the scene window and on the backdrop, turned into the input event
// the dispatch expects, positions in window pixels, in the order they came;
// runs merged as they come in; a batch's limit; the wait for the tick.
#include "tests/sdl/x_fixture.h"

#include <X11/keysym.h>

#include <poll.h>

#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace kelmoth::sdl {
namespace {

std::string describe(const InputEvent& e) {
    static const char* const kinds[] = {"Move", "Leave", "PointerOther", "Press", "Release", "QuitKey",
                                        "Close", "Exposed", "ScreenChanged", "Native"};
    std::string text = kinds[static_cast<int>(e.kind)];
    if (e.kind == InputKind::Move || e.kind == InputKind::Press || e.kind == InputKind::Release)
        text += " " + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)) +
                " button " + std::to_string(e.button);
    if (e.shift) text += " shift " + std::to_string(e.shift);
    return text;
}

class XInput : public PlatformOnVirtualDisplay {
protected:
    void SetUp() override {
        PlatformOnVirtualDisplay::SetUp();
        if (HasFatalFailure()) return;
        read(0);  // what making the windows brought
    }

    std::vector<std::string> read(std::optional<int> timeout_ms, std::size_t limit = 256) {
        platform_->read_events(timeout_ms, limit, batch_);
        std::vector<std::string> read;
        for (const InputEvent& event : batch_) read.push_back(describe(event));
        return read;
    }

    static XEvent motion(int x, int y, unsigned state) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.same_screen = True;
        return event;
    }
    static XEvent button(int type, unsigned which, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.button = which;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        return event;
    }
    XEvent key(int type, KeySym sym, unsigned state) const {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.keycode = XKeysymToKeycode(other_, sym);
        event.xkey.state = state;
        event.xkey.same_screen = True;
        return event;
    }
    static XEvent leave(int mode) {
        XEvent event{};
        event.xcrossing.type = LeaveNotify;
        event.xcrossing.mode = mode;
        event.xcrossing.detail = NotifyAncestor;
        return event;
    }
    static XEvent expose(int count) {
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.count = count;
        return event;
    }
    XEvent protocol(const char* name) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.message_type = XInternAtom(other_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(other_, name, False));
        return event;
    }

    std::vector<InputEvent> batch_;
};

TEST_F(XInput, EachEventBecomesTheInputTheDispatchExpects) {
    const struct {
        bool on_scene;  // else on the backdrop
        XEvent event;
        const char* becomes;  // nullptr: nothing for the program
    } cases[] = {
        {true, motion(10, 20, Button1Mask | Button2Mask), "Move 10,20 button 5"},
        {true, button(ButtonPress, Button3, 319, 239), "Press 319,239 button 2"},
        {true, button(ButtonRelease, Button1, 3, 4), "Release 3,4 button 1"},
        {true, button(ButtonPress, Button4, 3, 4), nullptr},  // the wheel
        {false, button(ButtonPress, Button1, 3, 4), "PointerOther"},
        {true, key(KeyPress, XK_Escape, ShiftMask), "QuitKey shift 1"},
        {true, key(KeyPress, XK_Escape, 0), nullptr},  // held: a repeat
        {true, key(KeyRelease, XK_Escape, 0), nullptr},
        {false, key(KeyPress, XK_Escape, 0), "QuitKey"},
        {true, key(KeyPress, XK_F4, Mod1Mask), "Close"},
        {true, key(KeyPress, XK_F4, 0), nullptr},
        {true, leave(NotifyNormal), "Leave"},
        {true, leave(NotifyGrab), nullptr},
        {true, expose(1), nullptr},  // more of the same exposure follows
        {true, expose(0), "Exposed"},
        {false, expose(0), nullptr},  // the server paints the backdrop
        {false, protocol("WM_DELETE_WINDOW"), "Close"},
        {true, protocol("_NET_WM_PING"), nullptr},  // answered by the platform
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        send(c.on_scene ? scene_ : backdrop_, c.event);
        if (c.becomes) expected.emplace_back(c.becomes);
    }
    EXPECT_EQ(read(0), expected);
}

TEST_F(XInput, ASignalToEndIsACloseRequestReadAtTheNextWait) {
    send(scene_, motion(1, 1, 0));
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(read(0), std::vector<std::string>{"Move 1,1 button 0"}) << "what was read already comes first";
    send(scene_, motion(2, 2, 0), false);
    EXPECT_EQ(read(0), (std::vector<std::string>{"Close", "Move 2,2 button 0"}));
    EXPECT_EQ(read(0), std::vector<std::string>{}) << "each signal told once";
}

TEST_F(XInput, RunsOfTheSameNewsAreMergedAsTheyComeAndOrderIsKept) {
    for (int i = 0; i < 50; ++i) send(scene_, motion(i, i, 0));
    send(scene_, button(ButtonPress, Button1, 49, 49));
    for (int i = 0; i < 3; ++i) send(scene_, leave(NotifyNormal));
    for (int i = 50; i < 100; ++i) send(scene_, motion(i, i, Button1Mask));
    EXPECT_EQ(read(0), (std::vector<std::string>{"Move 49,49 button 0", "Press 49,49 button 1", "Leave",
                                                  "Move 99,99 button 1"}));
}

TEST_F(XInput, ABatchHoldsAtMostItsLimitAndTheRestComesNextWithoutWaiting) {
    for (int i = 0; i < 5; ++i) {
        send(scene_, motion(i, i, 0));
        send(scene_, leave(NotifyNormal));
    }
    EXPECT_EQ(read(0, 4), (std::vector<std::string>{"Move 0,0 button 0", "Leave", "Move 1,1 button 0", "Leave"}));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(read(60000, 256).size(), 6U) << "what was read already is not waited for";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(XInput, WithATimerRunningInputWaitsForItsTickAndWithoutOneItWakes) {
    using Clock = std::chrono::steady_clock;
    send(scene_, motion(5, 5, 0), false);
    const auto started = Clock::now();
    EXPECT_EQ(read(300), std::vector<std::string>{"Move 5,5 button 0"});
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(300)) << "one wake-up a tick";
    send(scene_, motion(6, 6, 0), false);
    EXPECT_EQ(read(std::nullopt), std::vector<std::string>{"Move 6,6 button 0"});
}

// The flush before the wait reads what has come (often the server's word on
// the last frame); what comes during the wait must still be read at the
// tick, not one tick late.
TEST_F(XInput, WhatComesDuringTheWaitIsReadAtItsEndBesideWhatTheFlushRead) {
    send(scene_, leave(NotifyNormal), false);
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    ASSERT_EQ(poll(&connection, 1, 10000), 1) << "the leave never reached the platform's connection";
    std::thread mover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // into the wait
        send(scene_, motion(7, 7, 0), false);
    });
    const auto events = read(1500);
    mover.join();
    EXPECT_EQ(events, (std::vector<std::string>{"Leave", "Move 7,7 button 0"}));
}

// Before it sleeps till the tick, the loop sends what the frame asked of the
// server: Xlib's requests (a window moved) and the pixels (sent by XCB).
TEST_F(XInput, WhatTheFrameAskedReachesTheServerBeforeTheWaitEnds) {
    using Clock = std::chrono::steady_clock;
    platform_->show_window(Window::Form2);
    platform_->show_window(Window::Form1);
    XSync(display_, False);
    read(0);  // all that showing them brought: the wait below is not cut short
    std::vector<std::uint32_t> red(800 * 600, 0xFFFF0000u);
    // The pixels first: XCB's request makes Xlib send what it holds, so only
    // what Xlib is asked afterwards tells whether it gets its own flush.
    platform_->show_pixels({red.data(), 800, 600, 800}, {0, 0, 800, 600}, 0.4, {});
    platform_->place_windows({0, 0, 640, 480}, {40, 30, 320, 240});
    Clock::time_point moved{}, painted{};
    std::thread watcher([&] {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until && (moved == Clock::time_point{} || painted == Clock::time_point{})) {
            XWindowAttributes place;
            if (moved == Clock::time_point{} && XGetWindowAttributes(other_, scene_, &place) && place.x == 40 &&
                place.y == 30)
                moved = Clock::now();
            XImage* pixel = XGetImage(other_, scene_, 100, 100, 1, 1, AllPlanes, ZPixmap);
            if (painted == Clock::time_point{} && pixel && (XGetPixel(pixel, 0, 0) & 0xFFFFFF) == 0xFF0000)
                painted = Clock::now();
            if (pixel) XDestroyImage(pixel);
        }
    });
    read(2000);
    const auto woke = Clock::now();
    watcher.join();
    EXPECT_NE(moved, Clock::time_point{}) << "the window never moved";
    EXPECT_NE(painted, Clock::time_point{}) << "the pixels never showed";
    EXPECT_LT(moved, woke) << "the move waited for the tick";
    EXPECT_LT(painted, woke) << "the pixels waited for the tick";
}

}  // namespace
}  // namespace kelmoth::sdl
