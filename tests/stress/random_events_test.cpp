// Program instances under long seeded streams of random events: the whole
// program, through its event dispatch, stays in one of its two states with
// the chain in shape and its pointers released; and the handlers, with
// operations made to fail, stop only by RaisedError.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/stress/random_events.h"

namespace kelmoth {
namespace {

using testing::Event;
using testing::EventSource;
using testing::Program;
using testing::WholeProgram;

// What the Idle/Running table is about, in one comparable record.
struct RunState {
    bool tracking = false;
    int run_ticks = 0;
    bool timer1 = false, timer2 = false, timer3 = false, moon = false, prompt = false;
};

RunState run_state(const WholeProgram& program) {
    return {program.form.Tracking,
            program.form.RunTicks,
            program.timer_on(Timer::Timer1),
            program.timer_on(Timer::Timer2),
            program.timer_on(Timer::Timer3),
            program.shown(Control::Image3),
            program.shown(Control::Label1)};
}

std::string describe(const RunState& s) {
    std::ostringstream out;
    out << "{Tracking " << s.tracking << ", RunTicks " << s.run_ticks << ", Timer1 " << s.timer1
        << ", Timer2 " << s.timer2 << ", Timer3 " << s.timer3 << ", Image3 shown " << s.moon
        << ", Label1 shown " << s.prompt << "}";
    return out.str();
}

bool is_idle(const RunState& s) {
    return !s.tracking && s.run_ticks == 0 && !s.timer1 && !s.timer3 && s.moon && s.prompt && s.timer2;
}

bool is_running(const RunState& s) {
    return s.tracking && s.run_ticks >= 0 && s.run_ticks <= 90 && s.timer1 && s.timer3 && !s.moon &&
           !s.prompt && s.timer2;
}

// Empty when the chain has the shape seeding gives it: 31 links, the head
// following its target with lag 3, link i following i - 1 with lag 2 and
// radius |30 - i|, every position a number a circle can be drawn at.
std::string chain_fault(const Form1& form) {
    const auto& chain = form.Chain;
    if (chain.size() != static_cast<std::size_t>(kChainLength))
        return "chain has " + std::to_string(chain.size()) + " links, expected 31";
    for (int i = 0; i < kChainLength; ++i) {
        const ChainLink& link = chain[static_cast<std::size_t>(i)];
        const int follows = i == 0 ? -1 : i - 1;
        const float lag = i == 0 ? 3.0f : 2.0f;
        const float radius = i == 0 ? 20.0f : static_cast<float>(std::abs(30 - i));
        if (link.Follows != follows || link.Lag != lag || link.Radius != radius ||
            !std::isfinite(link.X) || !std::isfinite(link.Y)) {
            std::ostringstream out;
            out << "link " << i << ": Follows " << link.Follows << " (expected " << follows << "), Lag "
                << link.Lag << " (expected " << lag << "), Radius " << link.Radius << " (expected "
                << radius << "), position (" << link.X << ", " << link.Y << ") (expected finite)";
            return out.str();
        }
    }
    return "";
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Where a pointer move should leave the head's target and the pointer style,
// given what they were before it.
struct Aim {
    float x = 0, y = 0;
    PointerStyle style = PointerStyle::Default;
};

Aim aim_of(const WholeProgram& program) {
    const ChainLink& head = program.form.Chain[0];
    return {head.TargetX, head.TargetY, program.services.scene().pointer_style()};
}

Aim expected_aim(const Aim& before, bool tracking, const Event& move, const layout::ControlStates& controls) {
    // A move over a control is that control's, not Form1's.
    if (!tracking || layout::control_at(controls, move.x, move.y)) return before;
    if (move.y > kTrackingFloorY) return {move.x, kTrackingFloorY, PointerStyle::Default};
    return {move.x, move.y, PointerStyle::Custom};
}

bool same_aim(const Aim& a, const Aim& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && a.style == b.style;
}

std::string describe(const Aim& aim) {
    std::ostringstream out;
    out << "target (" << aim.x << ", " << aim.y << "), pointer style " << static_cast<int>(aim.style);
    return out.str();
}

constexpr std::uint64_t kSeed = 20240611;
constexpr long kEvents = 1'000'000;

TEST(RandomEvents, EveryEventLeavesTheSceneIdleOrRunningWithAWellFormedChain) {
    EventSource source(kSeed);
    auto program = std::make_unique<WholeProgram>();
    bool seeded = false;  // the chain has its shape from the first run start on
    long runs = 0, quits = 0, moves_tracked = 0;

    for (long n = 0; n < kEvents; ++n) {
        const Event event = source.next(*program);
        const bool was_tracking = program->form.Tracking;
        const Aim before = aim_of(*program);
        const layout::ControlStates controls = program->services.controls();
        const auto where = [&] {
            std::ostringstream out;
            out << "seed " << kSeed << ", event " << n << ": " << event << "\n  ";
            return out.str();
        };

        deliver(*program, event);

        if (event.kind == Event::Kind::QuitPress) {
            ASSERT_TRUE(program->services.ended()) << where() << "the quit button did not end the program";
            ++quits;
            program = std::make_unique<WholeProgram>();
            seeded = false;
            continue;
        }
        ASSERT_FALSE(program->services.ended()) << where() << "the program ended without the quit button";
        if (event.kind == Event::Kind::MoonClick) {
            seeded = true;
            ++runs;
        }

        const RunState state = run_state(*program);
        ASSERT_NE(is_idle(state), is_running(state))
            << where() << "matches " << (is_idle(state) ? "both rows" : "neither row")
            << " of the Idle/Running table: " << describe(state);
        // Pointers: the hand, and the moon pointer throughout a run; after
        // one, the arrow's style.
        ASSERT_LE(program->platform.pointers_alive(), 2) << where() << "pointers are leaking";
        if (is_running(state)) {
            ASSERT_EQ(program->platform.pointers_alive(), 2) << where() << "running without the moon pointer";
        } else if (seeded) {
            ASSERT_EQ(program->services.scene().pointer_style(), PointerStyle::Default) << where() << "idle after a run";
        }
        if (event.kind == Event::Kind::Move) {
            const Aim expected = expected_aim(before, was_tracking, event, controls);
            const Aim actual = aim_of(*program);
            ASSERT_TRUE(same_aim(actual, expected))
                << where() << "expected " << describe(expected) << ", got " << describe(actual);
            moves_tracked += was_tracking ? 1 : 0;
        }
        if (seeded) {
            const std::string fault = chain_fault(program->form);
            ASSERT_EQ(fault, "") << where() << describe(state);
        }
    }
    // The stream must have exercised what it is here for.
    EXPECT_GT(runs, 1000) << "runs started";
    EXPECT_GT(quits, 50) << "program instances ended";
    EXPECT_GT(moves_tracked, 100'000) << "pointer moves during runs";
}

// Every operation of the window services that can fail: all throw, except
// the block copy and the sound player, which report it in their result.
constexpr std::array<const char*, 20> kFallibleOperations = {
    "show_window",       "enable_window",     "drawing_area_size", "device_context",
    "set_fore_colour",   "set_fill_colour",   "draw_circle",       "clear_window",
    "set_pointer_style", "set_custom_pointer", "set_visible",      "left",
    "top",               "move",              "set_timer_enabled", "load_resource_bytes",
    "load_resource_icon", "end_program",       "bit_blt",           "play_sound",
};

TEST(RandomEvents, InjectedFailuresStopHandlersWithRaisedErrorAndKeepTheCountInRange) {
    EventSource source(kSeed + 1);
    auto program = std::make_unique<Program>();
    long raised = 0, quits = 0;

    for (long n = 0; n < 200'000; ++n) {
        const Event event = source.next(*program);
        // One event in four runs with one or two operations failing.
        if (source.below(4) == 0) {
            program->services.failing.insert(kFallibleOperations[source.below(kFallibleOperations.size())]);
            if (source.below(2) == 0)
                program->services.failing.insert(kFallibleOperations[source.below(kFallibleOperations.size())]);
        }
        const auto where = [&] {
            std::ostringstream out;
            out << "seed " << kSeed + 1 << ", event " << n << ": " << event << ", failing {";
            for (const auto& name : program->services.failing) out << ' ' << name;
            out << " }\n  ";
            return out.str();
        };

        try {
            deliver(*program, event);
        } catch (const RaisedError& error) {
            ASSERT_TRUE(program->services.failing.count(error.source))
                << where() << "raised by " << error.source << ", which was not failing";
            ++raised;
        } catch (const std::exception& error) {
            FAIL() << where() << "escaped as something other than RaisedError: " << error.what();
        }
        program->services.failing.clear();

        ASSERT_GE(program->form.RunTicks, 0) << where();
        ASSERT_LE(program->form.RunTicks, 90) << where() << "the run went past its 91st tick";
        ASSERT_LE(program->services.pictures_alive(), 1) << where() << "pointer pictures are leaking";
        if (program->services.ended()) {
            ++quits;
            program = std::make_unique<Program>();
        }
    }
    EXPECT_GT(raised, 2000) << "handlers stopped by an injected failure";
    EXPECT_GT(quits, 5) << "program instances ended";
}

}  // namespace
}  // namespace kelmoth
