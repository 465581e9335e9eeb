#include "input/event_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_services.h"
#include "program/program_services.h"
#include "tests/support/recording_platform.h"

namespace kelmoth {
namespace {

using testing::FakeServices;
using testing::RecordingPlatform;

InputEvent move(float x, float y, std::int16_t held = 0) {
    return {.kind = InputKind::Move, .x = x, .y = y, .button = held};
}
InputEvent press(float x, float y, std::int16_t button = buttons::kLeft, std::int16_t shift = 0) {
    return {.kind = InputKind::Press, .x = x, .y = y, .button = button, .shift = shift};
}
InputEvent release(float x, float y, std::int16_t button = buttons::kLeft) {
    return {.kind = InputKind::Release, .x = x, .y = y, .button = button};
}
InputEvent of(InputKind kind, std::size_t native = 0) { return {.kind = kind, .native = native}; }

std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The dispatch over a created scene, with handlers that log their calls.
struct Dispatching : ::testing::Test {
    RecordingPlatform platform;
    ProgramServices services{platform};
    std::vector<std::string> calls;
    std::function<void()> in_click;  // runs inside the moon's click handler
    EventDispatch dispatch{services, Handlers{
        .load = [](Window) {},
        .tick = [this](Timer timer) { calls.push_back("tick " + std::to_string(static_cast<int>(timer) + 1)); },
        .form1_mouse_move =
            [this](std::int16_t button, std::int16_t shift, float x, float y) {
                calls.push_back("move " + std::to_string(button) + " " + std::to_string(shift) + " " +
                                number(x) + " " + number(y));
            },
        .image3_click =
            [this] {
                calls.push_back("click moon");
                if (in_click) in_click();
            },
        .image2_mouse_down =
            [this](std::int16_t button, std::int16_t shift, float x, float y) {
                calls.push_back("quit " + std::to_string(button) + " " + std::to_string(shift) + " " +
                                number(x) + " " + number(y));
            },
    }};
    Dispatching() {
        services.start();
        services.show_window(Window::Form1);  // Form1's scene; the handlers above see no load
    }
    // The batches' clock: each batch is read 10 ms after the one before.
    DeadlineTimer::TimePoint now = DeadlineTimer::Clock::now();
    void handle(std::vector<InputEvent> events, const std::function<void(std::size_t)>& native = {}) {
        now += std::chrono::milliseconds(10);
        dispatch.handle_batch(events, now, native);
    }
};

TEST_F(Dispatching, AClickOnTheMoonIsALeftPressOnItAndAReleaseOnItOrQuicklyWhereItWas) {
    // The moon starts at (0, 448), 32 x 32; a release counts within 4 px
    // around where the moon is at the release, or, up to 300 ms after the
    // press, around where it was at the press.
    using std::chrono::milliseconds;
    const struct {
        const char* what;
        InputEvent down;
        float moon_moves_by;  // to the right, between press and release
        milliseconds held;
        InputEvent up;
        bool hidden_before_release;
        bool clicks;
    } cases[] = {
        {"on the moon", press(16, 460), 0, milliseconds(50), release(16, 460), false, true},
        {"released 3 px past its edge", press(16, 460), 0, milliseconds(50), release(34.5f, 460), false, true},
        {"released 5 px past its edge", press(16, 460), 0, milliseconds(50), release(36.5f, 460), false, false},
        {"released on the moon that moved on", press(1, 460), 6, milliseconds(50), release(37, 460), false, true},
        {"released on the moon, held long", press(16, 460), 40, milliseconds(2000), release(60, 460), false, true},
        {"released quickly where it was pressed", press(1, 460), 8, milliseconds(300), release(1, 460), false, true},
        {"released where it was pressed, held long", press(1, 460), 8, milliseconds(310), release(1, 460), false,
         false},
        {"held while it drifted away, released on the sky", press(16, 460), 42, milliseconds(2000),
         release(16, 460), false, false},
        {"right button", press(16, 460, buttons::kRight), 0, milliseconds(50), release(16, 460, buttons::kRight),
         false, false},
        {"pressed off the moon", press(60, 460), 0, milliseconds(50), release(16, 460), false, false},
        {"pressed 3 px off the moon", press(34.5f, 460), 0, milliseconds(50), release(16, 460), false, false},
        {"hidden before the release", press(16, 460), 0, milliseconds(50), release(16, 460), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.move(Control::Image3, 0, 448);
        services.set_visible(Control::Image3, true);
        calls.clear();
        const auto pressed = now;
        dispatch.handle_batch(std::vector<InputEvent>{c.down}, pressed);
        services.move(Control::Image3, c.moon_moves_by, 448);
        if (c.hidden_before_release) services.set_visible(Control::Image3, false);
        dispatch.handle_batch(std::vector<InputEvent>{c.up}, pressed + c.held);
        EXPECT_EQ(calls, c.clicks ? std::vector<std::string>{"click moon"} : std::vector<std::string>{});
    }
}

// A window system that falls behind hands over a press and its release
// long after they happened, stamped with their moment: they are judged
// against the moon as it showed then. The moon here stepped 40 px right
// every 50 ms, from x 0 at t0 to x 160 at t0 + 200 ms, where it still is,
// half a second later, when the press is read.
TEST_F(Dispatching, APressHandedOverLateIsJudgedWhereTheMoonShowedWhenItHappened) {
    using std::chrono::milliseconds;
    for (Timer timer : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) services.set_timer_enabled(timer, false);
    const auto t0 = now;
    const auto stamped = [&](InputEvent event, int at_ms) {
        event.when = t0 + milliseconds(at_ms);
        return event;
    };
    const struct {
        const char* what;
        InputEvent down, up;
        bool hidden_since;  // a run begun since: the moon gone
        bool clicks;
    } cases[] = {
        {"where it was then", stamped(press(16, 460), 20), stamped(release(16, 460), 60), false, true},
        {"where it was then, held while it moved on", stamped(press(16, 460), 20), stamped(release(60, 460), 90),
         false, true},
        {"where it is now, not then", stamped(press(176, 460), 20), stamped(release(176, 460), 60), false,
         false},
        {"older than every change kept: the oldest", stamped(press(16, 460), -5000),
         stamped(release(16, 460), -4990), false, true},
        {"read now, unstamped: where it is now", press(176, 460), release(176, 460), false, true},
        {"unstamped where it was then", press(16, 460), release(16, 460), false, false},
        {"where it was then, but gone since", stamped(press(16, 460), 20), stamped(release(16, 460), 60), true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.set_visible(Control::Image3, true);
        for (int step = 0; step <= 4; ++step) {
            services.move(Control::Image3, 40.0f * step, 448);
            dispatch.fire_due_timers(t0 + milliseconds(50 * step));
        }
        if (c.hidden_since) services.set_visible(Control::Image3, false);
        calls.clear();
        dispatch.handle_batch(std::vector<InputEvent>{c.down, c.up}, t0 + milliseconds(700));
        EXPECT_EQ(calls, c.clicks ? std::vector<std::string>{"click moon"} : std::vector<std::string>{});
    }
}

TEST_F(Dispatching, AReleaseWithoutAPressOnTheMoonClicksNothingAndAPressCountsOnce) {
    handle({release(16, 460)});
    handle({press(16, 460), release(16, 460), release(16, 460)});
    EXPECT_EQ(calls, std::vector<std::string>{"click moon"});
}

TEST_F(Dispatching, APressOnTheQuitButtonReachesItsHandlerWithThePlaceOnTheButton) {
    handle({press(770, 580, buttons::kRight, shift_keys::kCtrl), press(763, 563, buttons::kMiddle)});
    EXPECT_EQ(calls, (std::vector<std::string>{"quit 2 2 7 17", "quit 4 0 0 0"}));
}

TEST_F(Dispatching, PressesOnTheBareSceneOrTheLabelDoNothing) {
    handle({press(400, 100), press(350, 265), release(400, 100)});
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatching, MovesReachFormOneOnlyOverTheBareScene) {
    handle({move(100.5f, 200, buttons::kLeft), of(InputKind::Native)});
    handle({move(770, 570), of(InputKind::Native)});  // over the quit button
    handle({move(10, 460), of(InputKind::Native)});   // over the moon
    handle({move(350, 265), of(InputKind::Native)});  // over the label
    EXPECT_EQ(calls, std::vector<std::string>{"move 1 0 100.5 200"});
}

TEST_F(Dispatching, AMoveOverFormOneBeforeMovesOntoAControlStillReachesIt) {
    // The comet's target is the last point over the bare scene, however
    // quickly the pointer goes on to the quit button or the moon.
    handle({move(600, 500), move(700, 560), move(770, 570), move(775, 575)});
    handle({move(40, 420), move(10, 460), move(400, 100), move(12, 462)});  // in and out of the moon
    EXPECT_EQ(calls, (std::vector<std::string>{"move 0 0 700 560", "move 0 0 40 420", "move 0 0 400 100"}));
}

TEST_F(Dispatching, OnlyTheLastMoveOfARunReachesFormOneAndOtherEventsBreakTheRun) {
    std::vector<std::size_t> natives;
    handle({move(1, 1), move(2, 2), of(InputKind::PointerOther), move(3, 3), of(InputKind::Native, 7),
            move(4, 4), of(InputKind::Leave), move(5, 5)},
           [&](std::size_t index) { natives.push_back(index); });
    EXPECT_EQ(calls, (std::vector<std::string>{"move 0 0 3 3", "move 0 0 5 5"}));
    EXPECT_EQ(natives, std::vector<std::size_t>{7});
}

TEST_F(Dispatching, ThePointerShowsTheHandOverTheButtonsAndTheArrowOnceItLeaves) {
    handle({move(770, 570)});
    EXPECT_EQ(services.scene().pointer_choice(true), PointerChoice::Hand);
    handle({move(400, 100)});
    EXPECT_EQ(services.scene().pointer_choice(true), PointerChoice::Custom);
    EXPECT_EQ(services.scene().pointer_choice(false), PointerChoice::Arrow);
    handle({move(10, 460), of(InputKind::Leave)});
    EXPECT_EQ(services.scene().pointer_choice(true), PointerChoice::Arrow);
    // The hand over the quit button, the arrow over the sky, the hand over
    // the moon (at its start, 0,448), the arrow once the pointer leaves.
    EXPECT_EQ(platform.calls("set_pointer"),
              (std::vector<std::string>{"set_pointer 32x32 at 5,0", "set_pointer arrow", "set_pointer 32x32 at 5,0",
                                        "set_pointer arrow"}))
        << "the platform is asked only when the pointer changes";
}

TEST_F(Dispatching, EscapeIsALeftPressOnTheQuitButtonAndACloseEndsTheProgramThere) {
    handle({of(InputKind::QuitKey), of(InputKind::Close), of(InputKind::QuitKey), press(770, 580)});
    EXPECT_EQ(calls, std::vector<std::string>{"quit 1 0 0 0"});
    EXPECT_TRUE(services.ended());
    EXPECT_EQ(platform.calls("close_windows").size(), 1U);
}

TEST_F(Dispatching, AnErrorEscapingAHandlerOrTheWindowSystemsOwnEventIsReportedAndTheNextEventsStillRun) {
    in_click = [] { throw RaisedError(5, "Image3_Click", "the window system refused"); };
    const auto screen_change = [](std::size_t) { throw RaisedError(5, "Form2", "no monitor"); };
    ::testing::internal::CaptureStderr();
    handle({press(16, 460), release(16, 460), of(InputKind::Native), press(770, 580)}, screen_change);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "kelmoth: error 5 (0x00000005) in Image3_Click: the window system refused\n"
              "kelmoth: error 5 (0x00000005) in Form2: no monitor\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"click moon", "quit 1 0 7 17"}));
}

TEST_F(Dispatching, TimersFireWhenDueInTheirOrderAndTheWaitIsRoundedUp) {
    using namespace std::chrono;
    // Created, the orbit timer runs alone: 50 ms from its start.
    const auto start = services.timer(Timer::Timer2).deadline() - milliseconds(50);
    EXPECT_EQ(dispatch.milliseconds_to_next_deadline(start + microseconds(100)), 50);
    EXPECT_EQ(dispatch.milliseconds_to_next_deadline(start + milliseconds(60)), 0);
    dispatch.fire_due_timers(start + microseconds(49'999));
    EXPECT_TRUE(calls.empty());
    services.set_timer_enabled(Timer::Timer1, true);
    services.set_timer_enabled(Timer::Timer3, true);
    const auto all_due = std::max({services.timer(Timer::Timer1).deadline(), services.timer(Timer::Timer2).deadline(),
                                   services.timer(Timer::Timer3).deadline()});
    dispatch.fire_due_timers(all_due);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 1", "tick 2", "tick 3"}));

    for (Timer timer : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) services.set_timer_enabled(timer, false);
    EXPECT_EQ(dispatch.milliseconds_to_next_deadline(start), std::nullopt);
}

// A screen change is fitted right after its batch; a storm of them (fifty a
// second for two seconds) costs a fit each quarter second, the last change
// fitted too, and the loop wakes for it.
TEST_F(Dispatching, ScreenChangesAreFittedAtOnceThenAQuarterSecondApartTheLastOneToo) {
    using namespace std::chrono;
    const auto fits = [&] { return platform.calls("place_windows").size(); };
    const std::size_t before = fits();
    handle({of(InputKind::ScreenChanged)});
    dispatch.fire_due_timers(now);
    EXPECT_EQ(fits(), before + 1);

    std::vector<DeadlineTimer::TimePoint> fitted;
    const auto storm_ends = now + seconds(2);
    while (now < storm_ends) {
        handle({of(InputKind::ScreenChanged)});  // every 10 ms a batch, every other one with a change
        handle({});
        const std::size_t seen = fits();
        dispatch.fire_due_timers(now);
        if (fits() > seen) fitted.push_back(now);
    }
    ASSERT_GE(fitted.size(), 7u);
    EXPECT_LE(fitted.size(), 9u);
    for (std::size_t i = 1; i < fitted.size(); ++i)
        EXPECT_GE(fitted[i] - fitted[i - 1], EventDispatch::kScreenFitSpacing);
    // A change soon after a fit waits for its turn, and the loop, with no
    // timer running, is woken for it.
    for (Timer timer : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) services.set_timer_enabled(timer, false);
    now += milliseconds(300);
    dispatch.fire_due_timers(now);  // what the storm left
    handle({of(InputKind::ScreenChanged)});
    const std::size_t seen = fits();
    dispatch.fire_due_timers(now);
    EXPECT_EQ(fits(), seen);
    const auto wait = dispatch.milliseconds_to_next_deadline(now);
    ASSERT_TRUE(wait.has_value());
    EXPECT_GT(*wait, 0);
    EXPECT_LE(*wait, 250);
    dispatch.fire_due_timers(now + milliseconds(*wait));
    EXPECT_EQ(fits(), seen + 1);
    dispatch.fire_due_timers(now + seconds(1));
    EXPECT_EQ(fits(), seen + 1) << "fitted once";
}

TEST_F(Dispatching, NoTimerFiresOnceTheProgramHasEnded) {
    const auto late = services.timer(Timer::Timer2).deadline() + std::chrono::seconds(1);
    services.end_program();
    dispatch.fire_due_timers(late);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dispatch.milliseconds_to_next_deadline(late), std::nullopt);
}

// The real handlers, bound to the recording fake: the quit key plays the
// quit cue and ends the program, the way a press on the quit button does.
TEST(BoundHandlers, TheQuitKeyRunsTheQuitButtonsHandler) {
    Form1 form;
    FakeServices fake;
    EventDispatch dispatch(fake.program(), bind_handlers(form, fake));
    dispatch.handle_batch(std::vector<InputEvent>{{.kind = InputKind::QuitKey}}, DeadlineTimer::Clock::now());
    EXPECT_EQ(fake.sounds, std::vector<std::vector<std::uint8_t>>{fake.resource(102)});
    EXPECT_TRUE(fake.ended());
}

}  // namespace
}  // namespace kelmoth
