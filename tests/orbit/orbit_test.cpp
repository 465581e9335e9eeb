/*
 * Calls Timer2_Tick directly, with no timer running, and reads the outcome in two places: the
 * values stored in the form and the moon's place in the fake services. A tick adds 0.1 to the
 * phase, maps it to an angle between about -pi and 0, stores the point on the upper half of an
 * ellipse and then moves the moon there. A sum above 60 puts the phase back to 0, which makes a
 * cycle of 600 ticks. State carries over from tick to tick, so a test counts from a new Orbiting.
 */
#include "orbit/orbit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_services.h"

namespace kelmoth {
namespace {

using testing::FakeServices;

// Form1 as its load leaves it for the orbit: centre (400, 300), phase 0.
struct Orbiting {
    Form1 form;
    FakeServices services;

    Orbiting() {
        form.CentreX = 400;
        form.CentreY = 300;
    }

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) Timer2_Tick(form, services);
    }
    float moon_left() { return services.left_of(Control::Image3); }
    float moon_top() { return services.top_of(Control::Image3); }
};

// At tick 150 the phase is 15, so the angle is 15 / 60 * pi - pi = -2.356. The x is 400 + 420 *
// cos = 103.015, the y is 300 + 270 * sin = 109.081, and left is x - 16.
struct Reference {
    int tick;
    double phase;
    float angle, moon_x, moon_y, left, top;
};

// Values to three decimals, the moon's position on chosen ticks of the first cycle.
const Reference kReferences[] = {
    {1, 0.1, -3.136f, -19.994f, 298.586f, -35.994f, 298.586f},
    {150, 15, -2.356f, 103.015f, 109.081f, 87.015f, 109.081f},
    {300, 30, -1.571f, 400.000f, 30.000f, 384.000f, 30.000f},
    {450, 45, -0.785f, 696.985f, 109.081f, 680.985f, 109.081f},
    {599, 59.9, -0.005f, 819.994f, 298.586f, 803.994f, 298.586f},
    {600, 0, -3.142f, -20.000f, 300.000f, -36.000f, 300.000f},
    {601, 0.1, -3.136f, -19.994f, 298.586f, -35.994f, 298.586f},
};

TEST(MoonOrbit, MatchesTheReferencePositions) {
    Orbiting orbit;
    int done = 0;
    for (const Reference& ref : kReferences) {
        // Ticks in the table count from the start, so only the difference is run: 149 more to get
        // from tick 1 to 150. Rows must stay in rising order.
        orbit.tick(ref.tick - done);
        done = ref.tick;
        SCOPED_TRACE("tick " + std::to_string(ref.tick));
        constexpr double kThreeDecimals = 0.0005;
        EXPECT_NEAR(orbit.form.OrbitPhase, ref.phase, 1e-9);
        EXPECT_NEAR(orbit.form.OrbitAngle, ref.angle, kThreeDecimals);
        EXPECT_NEAR(orbit.form.MoonX, ref.moon_x, kThreeDecimals);
        EXPECT_NEAR(orbit.form.MoonY, ref.moon_y, kThreeDecimals);
        EXPECT_NEAR(orbit.moon_left(), ref.left, kThreeDecimals);
        EXPECT_NEAR(orbit.moon_top(), ref.top, kThreeDecimals);
    }
}

// To the bit: the angle rounded to single precision once, its cosine and sine
// taken of that single value, the products formed in double and rounded once.
// An orbit worked in single precision throughout strays from these from the
// first tick on, though it stays within the three-decimal table above.
TEST(MoonOrbit, IsExactToTheBitOnChosenTicks) {
    // Ticks 150 and 450 mirror each other and both show 109.081 in the table above, yet their
    // MoonY differs by one step of single precision, which only these hexadecimal values can tell
    // apart.
    const struct {
        int tick;
        float angle, moon_x, moon_y;
    } exact[] = {
        {1, -0x1.917422p+1f, -0x1.3fe86ap+4f, 0x1.2a9616p+8f},
        {150, -0x1.2d97c8p+1f, 0x1.9c0f84p+6f, 0x1.b4531ep+6f},
        {450, -0x1.921fb6p-1f, 0x1.5c7e1p+9f, 0x1.b4531cp+6f},
    };
    Orbiting orbit;
    int done = 0;
    for (const auto& ref : exact) {
        orbit.tick(ref.tick - done);
        done = ref.tick;
        EXPECT_EQ(orbit.form.OrbitAngle, ref.angle) << "tick " << ref.tick;
        EXPECT_EQ(orbit.form.MoonX, ref.moon_x) << "tick " << ref.tick;
        EXPECT_EQ(orbit.form.MoonY, ref.moon_y) << "tick " << ref.tick;
    }
}

TEST(MoonOrbit, TheResetStoresAnExactZeroAndTheAngleLiesJustBeyondMinusPi) {
    Orbiting orbit;
    orbit.tick(600);
    EXPECT_EQ(orbit.form.OrbitPhase, 0.0);
    // The sine here is about 8.7e-8. Times 270 that is 2.4e-5, more than half the 3.05e-5 gap
    // between floats near 300, so y rounds up one step instead of staying at 300.
    EXPECT_EQ(orbit.form.OrbitAngle, static_cast<float>(-3.14159265));
    // The sine of the single-precision angle, a hair beyond -pi, is positive.
    EXPECT_EQ(orbit.form.MoonY, 300.00003f);
    EXPECT_EQ(orbit.moon_left(), orbit.form.MoonX - 16.0f);
}

// Everything a tick leaves behind, compared bit for bit.
struct Snapshot {
    double phase;
    float angle, moon_x, moon_y;
    std::string move;
    bool operator==(const Snapshot&) const = default;
};

TEST(MoonOrbit, EveryCycleRepeatsTheFirstExactly) {
    Orbiting orbit;
    std::vector<Snapshot> seen;
    for (int tick = 1; tick <= 1800; ++tick) {
        orbit.tick();
        // The last log entry is this tick's move, since a tick logs nothing else.
        seen.push_back({orbit.form.OrbitPhase, orbit.form.OrbitAngle, orbit.form.MoonX,
                        orbit.form.MoonY, orbit.services.log.back()});
    }
    // Entry k holds tick k + 1, so entry 600 + k is the same place one cycle later. Equality holds
    // because the reset stores an exact zero and no rounding error is carried over.
    for (int k = 0; k < 600; ++k) {
        EXPECT_TRUE(seen[600 + k] == seen[k]) << "tick " << 601 + k << " differs from tick " << k + 1
                                              << ": " << seen[600 + k].move << " vs " << seen[k].move;
        EXPECT_TRUE(seen[1200 + k] == seen[k]) << "tick " << 1201 + k << " differs from tick " << k + 1;
    }
}

TEST(MoonOrbit, ResetsOnlyWhenThePhaseIsStrictlyAboveSixty) {
    Orbiting orbit;
    // Set by hand, because 600 additions of 0.1 from zero end slightly above 60 and reset at once,
    // so a normal run never lands on the limit.
    orbit.form.OrbitPhase = 59.9;
    ASSERT_EQ(59.9 + 0.1, 60.0) << "this case needs a phase that lands exactly on 60";
    orbit.tick();
    EXPECT_EQ(orbit.form.OrbitPhase, 60.0) << "a phase of exactly 60 is kept";
    orbit.tick();
    EXPECT_EQ(orbit.form.OrbitPhase, 0.0) << "60.1 is reset";
}

TEST(MoonOrbit, MovesTheMoonOnEveryTickEvenWhileItIsHidden) {
    Orbiting orbit;
    orbit.services.set_visible(Control::Image3, false);
    orbit.services.log.clear();
    orbit.tick(3);
    EXPECT_EQ(orbit.services.calls("move Image3").size(), 3u);
    EXPECT_EQ(orbit.services.log.size(), 3u) << "a tick does nothing but move the moon";
    EXPECT_FALSE(orbit.services.shown(Control::Image3)) << "the orbit never shows the moon";
}

TEST(MoonOrbit, AFailingMoveLeavesTheNewValuesStored) {
    Orbiting clean, failing;
    clean.tick(150);
    // One tick short of the other orbit, so that the failing tick is number 150 in both.
    failing.tick(149);
    failing.services.failing = {"move"};
    EXPECT_THROW(failing.tick(), RaisedError);
    EXPECT_EQ(failing.form.OrbitPhase, clean.form.OrbitPhase);
    EXPECT_EQ(failing.form.OrbitAngle, clean.form.OrbitAngle);
    EXPECT_EQ(failing.form.MoonX, clean.form.MoonX);
    EXPECT_EQ(failing.form.MoonY, clean.form.MoonY);

    failing.services.failing.clear();
    // Had the values been stored after the move, this tick would repeat number 150 and trail the
    // other orbit by a step.
    failing.tick();
    clean.tick();
    EXPECT_EQ(failing.moon_left(), clean.moon_left()) << "the next tick goes on from the stored phase";
    EXPECT_EQ(failing.moon_top(), clean.moon_top());
}

}  // namespace
}  // namespace kelmoth
