// Random input for whole program instances: a seeded stream of the events the
// window system can deliver in the scene's current state, and two kinds of
// program: the handlers over the recording fake (where any operation can be
// made to fail), and the whole program as the platform runs it, its input
// through the event dispatch and its timers firing when due.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

#include "forms/startup.h"
#include "chain/pointer_tracking.h"
#include "chain/step_chain.h"
#include "orbit/orbit.h"
#include "run/comet_run.h"
#include "input/event_dispatch.h"
#include "program/program_services.h"
#include "tests/support/fake_services.h"
#include "tests/support/recording_platform.h"

namespace kelmoth::testing {

// One program instance, from Form2's load on. The fake keeps no log, so
// millions of events run in constant memory.
struct Program {
    Form1 form;
    FakeServices services{FakeServices::Unstarted{}};

    Program() {
        services.keep_log = false;
        services.on_load = bind_handlers(form, services).load;
        services.show_window(Window::Form2);  // the platform creates the backdrop
    }
    bool timer_on(Timer timer) const { return services.timer_on(timer); }
    bool shown(Control control) const { return services.shown(control); }
};

// One whole program instance on the recording platform, started as
// run_program starts it; nothing is logged.
struct WholeProgram {
    Form1 form;
    RecordingPlatform platform;
    ProgramServices services{platform};
    EventDispatch dispatch{services, bind_handlers(form, services)};

    WholeProgram() {
        platform.keep_log = false;
        services.on_load = bind_handlers(form, services).load;
        services.start();
    }
    bool timer_on(Timer timer) const { return services.timer(timer).enabled(); }
    bool shown(Control control) const { return services.controls()[layout::index_of(control)].visible; }
    ScenePoint centre_of(Control control) const {
        const auto& box = services.controls()[layout::index_of(control)];
        return {box.left + box.width / 2, box.top + box.height / 2};
    }
};

struct Event {
    enum class Kind { Move, MoonClick, QuitPress, Tick } kind = Kind::Move;
    Timer timer = Timer::Timer2;  // for Tick
    std::int16_t button = 0, shift = 0;
    float x = 0, y = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Event& event) {
    switch (event.kind) {
        case Event::Kind::Move:
            return out << "Form1_MouseMove(button " << event.button << ", shift " << event.shift
                       << ", x " << event.x << ", y " << event.y << ")";
        case Event::Kind::MoonClick: return out << "Image3_Click";
        case Event::Kind::QuitPress:
            return out << "Image2_MouseDown(button " << event.button << ", shift " << event.shift
                       << ", x " << event.x << ", y " << event.y << ")";
        case Event::Kind::Tick: return out << name_of(event.timer) << " tick";
    }
    return out;
}

// Runs the handler the event is bound to.
inline void deliver(Program& program, const Event& event) {
    Form1& form = program.form;
    FakeServices& services = program.services;
    switch (event.kind) {
        case Event::Kind::Move:
            Form1_MouseMove(form, services, event.button, event.shift, event.x, event.y);
            break;
        case Event::Kind::MoonClick: Image3_Click(form, services); break;
        case Event::Kind::QuitPress:
            Image2_MouseDown(form, services, event.button, event.shift, event.x, event.y);
            break;
        case Event::Kind::Tick:
            if (event.timer == Timer::Timer1) Timer1_Tick(form, services);
            if (event.timer == Timer::Timer2) Timer2_Tick(form, services);
            if (event.timer == Timer::Timer3) Timer3_Tick(form, services);
            break;
    }
}

// The event as the platform would deliver it: input in one batch to the
// dispatch (a click on the moon is its press and release, a press on the
// quit button one at its centre), a tick as the clock reaching that timer's
// deadline (any other timer due by then fires too, first).
inline void deliver(WholeProgram& program, const Event& event) {
    const auto input = [&](InputKind kind, ScenePoint at, std::int16_t button, std::int16_t shift) {
        const InputEvent one{.kind = kind, .x = at.x, .y = at.y, .button = button, .shift = shift};
        program.dispatch.handle_batch(std::span(&one, 1), program.platform.now());
    };
    switch (event.kind) {
        case Event::Kind::Move: input(InputKind::Move, {event.x, event.y}, event.button, event.shift); break;
        case Event::Kind::MoonClick: {
            const ScenePoint moon = program.centre_of(Control::Image3);
            input(InputKind::Press, moon, buttons::kLeft, 0);
            input(InputKind::Release, moon, buttons::kLeft, 0);
            break;
        }
        case Event::Kind::QuitPress:
            input(InputKind::Press, program.centre_of(Control::Image2), event.button, event.shift);
            break;
        case Event::Kind::Tick:
            program.platform.advance_to(program.services.timer(event.timer).deadline());
            program.dispatch.fire_due_timers(program.platform.now());
            break;
    }
}

// Draws events the way the event loop could deliver them: a stopped timer
// never ticks and a hidden moon takes no click. Pointer positions range from
// ordinary ones over the window to ones no pointer has: far away, huge,
// infinite, not a number.
class EventSource {
public:
    explicit EventSource(std::uint64_t seed) : random_(seed) {}

    template <typename AnyProgram>
    Event next(const AnyProgram& program) {
        // Relative weights; quitting is rare so that runs get to their end.
        const bool moon = program.shown(Control::Image3);
        const double weights[] = {
            30,                                       // pointer move
            moon ? 6.0 : 0.0,                         // click on the moon
            0.02,                                     // press on the quit button
            program.timer_on(Timer::Timer1) ? 30.0 : 0.0,
            program.timer_on(Timer::Timer2) ? 30.0 : 0.0,
            program.timer_on(Timer::Timer3) ? 30.0 : 0.0,
        };
        std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
        Event event;
        switch (pick(random_)) {
            case 0: event.kind = Event::Kind::Move; break;
            case 1: event.kind = Event::Kind::MoonClick; return event;
            case 2: event.kind = Event::Kind::QuitPress; break;
            case 3: return tick(Timer::Timer1);
            case 4: return tick(Timer::Timer2);
            default: return tick(Timer::Timer3);
        }
        event.button = small_int();
        event.shift = small_int();
        event.x = coordinate(800);
        event.y = coordinate(600);
        return event;
    }

    // A number below `bound`.
    std::uint32_t below(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
    }

private:
    static Event tick(Timer timer) {
        Event event;
        event.kind = Event::Kind::Tick;
        event.timer = timer;
        return event;
    }

    std::int16_t small_int() {
        return static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random_));
    }

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    // Mostly over the window (`extent` wide), often around the mountain line,
    // sometimes anything a float can hold.
    float coordinate(float extent) {
        using limits = std::numeric_limits<float>;
        switch (below(16)) {
            case 0: return uniform(-1e6f, 1e6f);
            case 1: return (below(2) != 0 ? 1 : -1) * uniform(1e30f, limits::max());
            case 2: return limits::infinity();
            case 3: return -limits::infinity();
            case 4: return limits::quiet_NaN();
            case 5: {  // on the mountain line, or as close to it as a float gets
                const float line[] = {std::nextafter(kTrackingFloorY, 0.0f), kTrackingFloorY,
                                      std::nextafter(kTrackingFloorY, 1000.0f)};
                return line[below(3)];
            }
            case 6: return (below(2) != 0 ? 1 : -1) * limits::denorm_min() * static_cast<float>(below(4));
            case 7:
            case 8: return uniform(kTrackingFloorY - 2, kTrackingFloorY + 2);
            default: return uniform(-1, extent + 1);
        }
    }

    std::mt19937_64 random_;
};

}  // namespace kelmoth::testing
