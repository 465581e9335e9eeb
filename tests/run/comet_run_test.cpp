/*
 * Drives the run control over fake services that log each call, and compares the log and a
 * RunState snapshot with what each step should leave. Scene joins a Form1 with those services: a
 * click on Image3 starts a run, the 91st Timer3 tick ends it, and a press on Image2 quits. The
 * snapshot takes in both the form's fields and the services' state, so a step left undone shows in
 * it. Tables of failures make one call throw and check how far the start or the end had come.
 */
#include "run/comet_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "orbit/orbit.h"
#include "tests/support/fake_services.h"

namespace kelmoth {
namespace {

using testing::FakeServices;
using Log = std::vector<std::string>;

// The fake, able to fail the switching of one timer only.
struct Services : FakeServices {
    std::optional<Timer> broken_timer;
    // The fake fails calls by name, not by timer, so the name is put in just for the broken
    // timer's call. When that call throws, the erase is skipped and the name stays until a test
    // clears the set. With broken_timer empty nothing is added.
    void set_timer_enabled(Timer timer, bool enabled) override {
        if (timer == broken_timer) failing.insert("set_timer_enabled");
        FakeServices::set_timer_enabled(timer, enabled);
        failing.erase("set_timer_enabled");
    }
};

// What the run control changes, in one comparable record.
struct RunState {
    bool seeded, moon_shown, prompt_shown, timer1, timer3, tracking;
    // cues counts the play_sound calls made, so one that fails still counts.
    int run_ticks, pointer_style, cues;
    bool operator==(const RunState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RunState& s) {
    return out << "{seeded " << s.seeded << ", moon " << s.moon_shown << ", prompt " << s.prompt_shown
               << ", Timer1 " << s.timer1 << ", Timer3 " << s.timer3 << ", Tracking " << s.tracking
               << ", RunTicks " << s.run_ticks << ", pointer " << s.pointer_style << ", cues " << s.cues
               << "}";
}

// Form1 just loaded: idle, chain all zero, the pointer the layout gives.
struct Scene {
    Form1 form;
    Services services;

    Scene() {
        form.CentreX = 400;
        form.CentreY = 300;
        // Zeroed links have Follows 0, while seeding sets the head's to -1; state() tells a seeded
        // chain by that.
        form.Chain.assign(kChainLength, ChainLink{});
    }
    void click() { Image3_Click(form, services); }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) Timer3_Tick(form, services);
    }
    void quit(std::int16_t button = 1) { Image2_MouseDown(form, services, button, 0, 12.5f, 3.0f); }
    RunState state() {
        return {form.Chain[0].Follows == -1,
                services.shown(Control::Image3),
                services.shown(Control::Label1),
                services.timer_on(Timer::Timer1),
                services.timer_on(Timer::Timer3),
                form.Tracking,
                form.RunTicks,
                static_cast<int>(services.pointer_style()),
                static_cast<int>(services.sound_flags.size())};
    }
    // Calls made since `from` log lines.
    Log calls_since(std::size_t from) const { return Log(services.log.begin() + from, services.log.end()); }
};

// The two states of the scene; pointer 0 is the style a finished run leaves.
constexpr RunState kIdleAfterARun{true, true, true, false, false, false, 0, 0, 2};
// Fits a first run only, as it expects one cue, the start's.
RunState Running(int run_ticks) { return {true, false, false, true, true, true, run_ticks, 99, 1}; }

// Both timers go on before the pointer and the cue are loaded, so a failure in those later steps
// leaves a run that still ticks to its end. The table of start failures relies on this order.
TEST(RunStart, TakesItsStepsInOrder) {
    Scene scene;
    scene.click();
    EXPECT_EQ(scene.services.log, (Log{
                                      "set_visible Image3 false",
                                      "set_visible Label1 false",
                                      "set_timer_enabled Timer1 true",  // after seeding
                                      "set_timer_enabled Timer3 true",
                                      "set_pointer_style Form1 99",
                                      "load_resource_icon 101",
                                      "set_custom_pointer Form1 101",
                                      "load_resource_bytes CUSTOM 101",
                                      "play_sound 7",
                                  }));
    EXPECT_EQ(scene.state(), Running(0));
    EXPECT_EQ(scene.services.sounds.at(0), scene.services.resource(101)) << "the start cue";
    EXPECT_EQ(scene.form.Chain[1].Radius, 29.0f) << "the chain is seeded";
    EXPECT_EQ(scene.services.pictures_alive(), 1) << "only the moon pointer, held by Form1";
}

TEST(RunStart, SeedingKeepsPositionsAndTheHeadsTarget) {
    Scene scene;
    // Seeding sets how the links follow one another, but must leave these four alone, so a second
    // run goes on from where the head was and towards the target it had.
    scene.form.Chain[0] = {.TargetX = 6360, .TargetY = 1050, .X = 17, .Y = 23};
    scene.click();
    const ChainLink& head = scene.form.Chain[0];
    EXPECT_EQ(head.TargetX, 6360.0f);
    EXPECT_EQ(head.TargetY, 1050.0f);
    EXPECT_EQ(head.X, 17.0f);
    EXPECT_EQ(head.Y, 23.0f);
}

// Each row's state shows what was done before the failing call. Hiding the moon fails before
// seeding, so seeded is false. Tracking is still false when Timer3 fails and true when the pointer
// style does, so it is set between those two calls.
struct StartFailure {
    const char* failing;                // operation that fails
    std::optional<Timer> broken_timer;  // or the one timer that cannot be switched
    const char* stops_at;               // the last call made
    RunState left;                      // state the run start leaves
};

// The fake starts with the layout's pointer style, 99, until the run start sets its own.
const StartFailure kStartFailures[] = {
    {"set_visible", {}, "set_visible Image3 false", {false, true, true, false, false, false, 0, 99, 0}},
    {"", Timer::Timer1, "set_timer_enabled Timer1 true", {true, false, false, false, false, false, 0, 99, 0}},
    {"", Timer::Timer3, "set_timer_enabled Timer3 true", {true, false, false, true, false, false, 0, 99, 0}},
    {"set_pointer_style", {}, "set_pointer_style Form1 99", {true, false, false, true, true, true, 0, 99, 0}},
    {"load_resource_icon", {}, "load_resource_icon 101", {true, false, false, true, true, true, 0, 99, 0}},
    {"set_custom_pointer", {}, "set_custom_pointer Form1 101", {true, false, false, true, true, true, 0, 99, 0}},
    {"load_resource_bytes", {}, "load_resource_bytes CUSTOM 101", {true, false, false, true, true, true, 0, 99, 0}},
};

TEST(RunStart, AFailingStepStopsItThereAndARunStillEndsOnItsNinetyFirstTick) {
    for (const StartFailure& row : kStartFailures) {
        SCOPED_TRACE(std::string("failing: ") + row.stops_at);
        Scene scene;
        if (*row.failing) scene.services.failing = {row.failing};
        scene.services.broken_timer = row.broken_timer;
        EXPECT_THROW(scene.click(), RaisedError);
        // The fake logs a call before failing it, so the failing call is the last line.
        EXPECT_EQ(scene.services.log.back(), row.stops_at);
        EXPECT_EQ(scene.state(), row.left);
        // Where Timer3 never went on there are no ticks to end a run, so the rest is for the other
        // rows.
        if (!row.left.timer3) continue;

        // The failure is lifted first, since the end of a run also loads a clip, sets the pointer
        // style and changes what is visible.
        scene.services.failing.clear();
        scene.tick(90);
        EXPECT_TRUE(scene.form.Tracking) << "still running after 90 ticks";
        scene.tick();
        EXPECT_EQ(scene.state(), (RunState{true, true, true, false, false, false, 0, 0, 1}))
            << "after the 91st tick: idle, with the end cue the only one played";
    }
    // A pointer loaded but never set is released at once.
    Scene scene;
    scene.services.failing = {"set_custom_pointer"};
    EXPECT_THROW(scene.click(), RaisedError);
    EXPECT_EQ(scene.services.pictures_alive(), 0);
}

TEST(RunEnd, TakesItsStepsInOrderOnTheNinetyFirstTick) {
    Scene scene;
    scene.click();
    const std::size_t before = scene.services.log.size();
    scene.tick(90);
    EXPECT_EQ(scene.state(), Running(90));
    EXPECT_TRUE(scene.calls_since(before).empty()) << "ticks 1 to 90 only count";

    // Timer3 goes off last. If a step before it fails, the timer still ticks, and the end is tried
    // again after another 91 ticks.
    scene.tick();
    EXPECT_EQ(scene.calls_since(before), (Log{
                                             "load_resource_bytes CUSTOM 102",
                                             "play_sound 7",
                                             "left Image3",
                                             "top Image3",
                                             "set_timer_enabled Timer1 false",
                                             "clear_window Form1",
                                             "set_pointer_style Form1 0",
                                             "set_visible Image3 true",
                                             "set_visible Label1 true",
                                             "set_timer_enabled Timer3 false",
                                         }));
    EXPECT_EQ(scene.state(), kIdleAfterARun);
    EXPECT_EQ(scene.services.sounds.at(1), scene.services.resource(102)) << "the end cue";
    EXPECT_EQ(scene.services.clears, 1);
}

TEST(RunEnd, AimsTheHeadAtFifteenTimesTheMoonsCornerMovedBy40) {
    struct Case {
        float left, top, target_x, target_y;
    };
    // For the first row, (384 + 40) * 15 = 6360 and (30 + 40) * 15 = 1050; for the second, (-36 +
    // 40) * 15 = 60.
    const Case cases[] = {
        {384, 30, 6360, 1050},     // the top of the orbit
        {-36, 300, 60, 5100},      // its left end
        {804, 300, 12660, 5100},   // its right end
        {-35.5f, 298.5f, 67.5f, 5077.5f},
        // Sum and product in double, rounded once: single-precision steps
        // would give 2236.21484 for the top.
        {87.015f, 109.081f, 1905.22498f, 2236.21509f},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.click();
        // The moon may be placed after the start, since its corner is read only on the 91st tick.
        scene.services.place(Control::Image3, c.left, c.top);
        scene.tick(91);
        const ChainLink& head = scene.form.Chain[0];
        EXPECT_EQ(head.TargetX, c.target_x) << "moon at (" << c.left << ", " << c.top << ")";
        EXPECT_EQ(head.TargetY, c.target_y) << "moon at (" << c.left << ", " << c.top << ")";
        EXPECT_EQ(scene.form.Chain[1].TargetX, 0.0f) << "only the head's target is set";
    }
}

// The rows follow the end's order. A clip that cannot load leaves cues at 1; a failed reading of
// the moon's place comes after the cue, so 2, but sets no target. From clear_window on, Timer1 and
// Tracking are off and the target is set.
struct EndFailure {
    const char* failing;
    const char* stops_at;
    RunState left;
    bool target_set;
};

// RunTicks is reset first, so a run whose end fails counts again from 0.
const EndFailure kEndFailures[] = {
    {"load_resource_bytes", "load_resource_bytes CUSTOM 102", {true, false, false, true, true, true, 0, 99, 1}, false},
    {"left", "left Image3", {true, false, false, true, true, true, 0, 99, 2}, false},
    {"clear_window", "clear_window Form1", {true, false, false, false, true, false, 0, 99, 2}, true},
    {"set_visible", "set_visible Image3 true", {true, false, false, false, true, false, 0, 0, 2}, true},
};

TEST(RunEnd, AFailingStepStopsItThere) {
    for (const EndFailure& row : kEndFailures) {
        SCOPED_TRACE(std::string("failing: ") + row.stops_at);
        Scene scene;
        scene.click();
        scene.tick(90);
        // With the moon here a target that was set reads 6360, which cannot be taken for the 0 the
        // chain starts with.
        scene.services.place(Control::Image3, 384, 30);
        // Set only now, as the start of a run makes two of these calls itself and would fail
        // there.
        scene.services.failing = {row.failing};
        EXPECT_THROW(scene.tick(), RaisedError);
        EXPECT_EQ(scene.services.log.back(), row.stops_at);
        EXPECT_EQ(scene.state(), row.left);
        EXPECT_EQ(scene.form.Chain[0].TargetX, row.target_set ? 6360.0f : 0.0f);
    }
}

TEST(RunEnd, APlayerThatCannotPlayTheEndCueDoesNotStopTheEnd) {
    Scene scene;
    scene.click();
    // The clip still loads and the call is still counted, so the state matches that of a run whose
    // end sounded.
    scene.services.failing = {"play_sound"};
    scene.tick(91);
    EXPECT_EQ(scene.state(), kIdleAfterARun);
}

// A scripted session: each step is one event, and after it the scene is in
// exactly the state of the table of states.
TEST(RunControl, EveryEventLeavesTheSceneInOneOfItsTwoStates) {
    enum class Event { MoonClick, RunTick, OrbitTick };
    struct Step {
        Event event;
        int times;
        bool running_after;
    };
    // One orbit tick stands between the 90th and the 91st run tick, to show that the orbit does
    // not advance RunTicks.
    const Step script[] = {
        {Event::OrbitTick, 300, false}, {Event::MoonClick, 1, true}, {Event::OrbitTick, 5, true},
        {Event::RunTick, 90, true},     {Event::OrbitTick, 1, true},  {Event::RunTick, 1, false},
        {Event::OrbitTick, 7, false},   {Event::MoonClick, 1, true},  {Event::RunTick, 91, false},
    };
    Scene scene;
    // Until a run has ended the pointer keeps the layout's style 99, so an idle scene is held to
    // style 0 only after that.
    bool ran_before = false;
    int event_number = 0;
    for (const Step& step : script) {
        for (int i = 0; i < step.times; ++i) {
            ++event_number;
            switch (step.event) {
                case Event::MoonClick: scene.click(); break;
                case Event::RunTick: scene.tick(); break;
                case Event::OrbitTick: Timer2_Tick(scene.form, scene.services); break;
            }
            const RunState now = scene.state();
            const bool last = i + 1 == step.times;
            // A step of 91 run ticks ends the run on its last one, so the 90 before it are checked
            // as running although running_after is false. In the other steps the state holds from
            // the first event.
            const bool running = last ? step.running_after : step.event == Event::RunTick || step.running_after;
            SCOPED_TRACE("event " + std::to_string(event_number));
            if (running) {
                EXPECT_TRUE(now.tracking && now.timer1 && now.timer3 && !now.moon_shown && !now.prompt_shown &&
                            now.run_ticks >= 0 && now.run_ticks <= 90 && now.pointer_style == 99)
                    << "not Running: " << now;
            } else {
                EXPECT_TRUE(!now.tracking && !now.timer1 && !now.timer3 && now.moon_shown && now.prompt_shown &&
                            now.run_ticks == 0 && (!ran_before || now.pointer_style == 0))
                    << "not Idle: " << now;
            }
            EXPECT_TRUE(scene.services.timer_on(Timer::Timer2)) << "the orbit runs in both states";
            if (!running && step.event == Event::RunTick) ran_before = true;
        }
    }
    EXPECT_EQ(scene.services.sound_flags.size(), 4u) << "two runs: two start and two end cues";
}

TEST(Quit, PlaysTheQuitCueThenEndsTheProgramForAnyButtonInEitherState) {
    struct Case {
        bool running;
        std::int16_t button;
    };
    for (const Case c : {Case{false, 1}, Case{false, 2}, Case{true, 1}, Case{true, 4}}) {
        SCOPED_TRACE(std::string(c.running ? "running" : "idle") + ", button " + std::to_string(c.button));
        Scene scene;
        if (c.running) scene.click();
        const RunState before = scene.state();
        const std::size_t from = scene.services.log.size();
        scene.quit(c.button);
        EXPECT_EQ(scene.calls_since(from), (Log{"load_resource_bytes CUSTOM 102", "play_sound 7", "end_program"}));
        EXPECT_EQ(scene.services.sounds.back(), scene.services.resource(102));
        EXPECT_TRUE(scene.services.ended());
        RunState after = scene.state();
        // The quit's own cue is taken off, and the timers, stopped by the program's end, are put
        // back after their check, so that one comparison covers all the other fields.
        --after.cues;
        EXPECT_FALSE(after.timer1 || after.timer3) << "an ended program's timers tick no more";
        after.timer1 = before.timer1;
        after.timer3 = before.timer3;
        EXPECT_EQ(after, before) << "quitting changes nothing else";
    }
}

TEST(Quit, ASilentPlayerStillEndsTheProgramAndAMissingClipStopsTheQuit) {
    Scene silent;
    silent.services.failing = {"play_sound"};
    silent.quit();
    EXPECT_TRUE(silent.services.ended());

    Scene missing;
    // The clip is loaded before end_program is called, so a missing one throws first and the
    // program goes on.
    missing.services.missing_resources = {102};
    EXPECT_THROW(missing.quit(), RaisedError);
    EXPECT_FALSE(missing.services.ended());
    EXPECT_TRUE(missing.services.calls("end_program").empty());
}

}  // namespace
}  // namespace kelmoth
