/*
 * Runs the animation step on a recording window and checks movement, drawing order and error
 * handling. Timer1_Tick fetches two device contexts, copies the background and then steps the
 * chain; StepChain with -1 starts at the links whose Follows is -1 and goes on to their followers.
 * Each link moves by its distance divided by Lag, the head towards its target and the others
 * towards their leader's new place, and is then drawn. A failing device context stops the tick,
 * while a failure in the copy, a drawing call or a division skips just that action.
 */
#include "chain/step_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/chain/chain_fixture.h"

namespace kelmoth {
namespace {

using testing::ChainScene;
using testing::FakeServices;

// The indices of the links drawn, in drawing order: each circle matched to
// the link with its place, radius and colour now.
std::vector<int> links_drawn(ChainScene& scene) {
    // Compares floats exactly, so call it before the links move again. In a seeded chain radius
    // and colour identify a link even when all share a place: 0 and 10 both have radius 20 but
    // differ in colour. A circle that matches no link is left out, so a missing entry can mean a
    // wrong place.
    std::vector<int> drawn;
    for (const auto& circle : scene.services.circles)
        for (int i = 0; i < static_cast<int>(scene.form.Chain.size()); ++i)
            if (scene.link(i).X == circle.x && scene.link(i).Y == circle.y &&
                scene.link(i).Radius == circle.radius && scene.link(i).Colour == circle.fill) {
                drawn.push_back(i);
                break;
            }
    return drawn;
}

std::vector<int> up_to(int count) {
    std::vector<int> indices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) indices[static_cast<std::size_t>(i)] = i;
    return indices;
}

TEST(Timer1Tick, CopiesTheBackgroundThenDrawsEveryLinkHeadFirst) {
    ChainScene scene;  // every link at (0, 0), target (0, 0): nothing moves
    Timer1_Tick(scene.form, scene.services);
    const auto& log = scene.services.log;
    // 3 calls for the copy and 3 for each of 31 links, 96 in all; link i's start at 3 + 3i, so
    // link 2's at 9.
    ASSERT_EQ(log.size(), 3u + 3u * kChainLength);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"device_context Form1", "device_context PicGrande",
                                        "bit_blt 1 0 0 800 600 2 0 0 13369376"}));
    for (int i = 0; i < kChainLength; ++i) {
        const std::string colour = std::to_string(scene.link(i).Colour);
        const auto at = log.begin() + 3 + 3 * i;
        std::ostringstream radius;
        // The stream writes 20 as 20, where std::to_string would give 20.000000.
        radius << scene.link(i).Radius;
        EXPECT_EQ(std::vector<std::string>(at, at + 3),
                  (std::vector<std::string>{"set_fore_colour Form1 " + colour, "set_fill_colour Form1 " + colour,
                                            "draw_circle Form1 0 0 " + radius.str()}))
            << "link " << i;
    }
    EXPECT_EQ(scene.services.fore, scene.link(30).Colour);
    EXPECT_EQ(scene.services.fill, scene.link(30).Colour);
}

TEST(Timer1Tick, AFailingDeviceContextEndsTheTickBeforeTheStep) {
    struct NoBackground : FakeServices {
        DeviceContext device_context(Drawable drawable) override {
            // The base call keeps the request in the log. The form's own context then succeeds and
            // PicGrande's throws, so the second request is the one that fails.
            FakeServices::device_context(drawable);
            if (drawable == Drawable::PicGrande) throw RaisedError(5, "device_context", "no picture");
            return {1};
        }
    };
    for (bool scene_fails : {true, false}) {
        ChainScene scene;
        NoBackground only_scene;
        FakeServices& services = scene_fails ? scene.services : only_scene;
        if (scene_fails) scene.services.failing = {"device_context"};
        // Had the step run, the head would stand at 100.
        scene.link(0).TargetX = 300;
        EXPECT_THROW(Timer1_Tick(scene.form, services), RaisedError) << "scene fails: " << scene_fails;
        EXPECT_EQ(services.blits, 0);
        EXPECT_TRUE(services.circles.empty());
        EXPECT_EQ(scene.link(0).X, 0) << "the head moved; scene fails: " << scene_fails;
    }
}

TEST(Timer1Tick, StepsEvenWhenTheCopyFails) {
    ChainScene scene;
    scene.services.failing = {"bit_blt"};
    scene.link(0).TargetX = 300;
    Timer1_Tick(scene.form, scene.services);
    EXPECT_EQ(scene.services.circles.size(), std::size_t{kChainLength});
    // 300 / 3: the step ran although bit_blt failed.
    EXPECT_EQ(scene.link(0).X, 100);
}

TEST(StepChain, HeadCoversAThirdOfItsDistancePerTick) {
    ChainScene scene;
    scene.link(0).TargetX = 300;
    scene.link(0).TargetY = -30;
    // Exact: the quotient in double, rounded once when stored (single
    // precision throughout would give 166.666656 on the second tick).
    const struct { float x, y; } after[] = {{100, -10}, {0x1.4d5556p+7f, -0x1.0aaaaap+4f}, {0x1.a638e4p+7f, -0x1.51c71cp+4f}};
    for (std::size_t tick = 0; tick < std::size(after); ++tick) {
        // -1 is no link's index but the head's Follows value, so the walk begins with the head.
        StepChain(scene.form, scene.services, -1);
        EXPECT_EQ(scene.link(0).X, after[tick].x) << "tick " << tick + 1;
        EXPECT_EQ(scene.link(0).Y, after[tick].y) << "tick " << tick + 1;
    }
}

TEST(StepChain, FollowerHalvesItsDistanceToWhereItsLeaderHasJustMoved) {
    ChainScene scene;
    scene.link(0).TargetX = 30;   // head: 0 -> 10
    scene.link(0).TargetY = -60;  // head: 0 -> -20
    scene.link(1).X = 20;         // 10 from the head's new x
    scene.link(1).Y = -40;        // 20 from its new y
    StepChain(scene.form, scene.services, -1);
    EXPECT_EQ(scene.link(0).X, 10);
    // Halfway from 20 to the head's new 10. Chasing the head's old 0 would give 10 instead.
    EXPECT_EQ(scene.link(1).X, 15);
    EXPECT_EQ(scene.link(1).Y, -30);
    // Link 2 starts at (0, 0) and chases link 1's new place.
    EXPECT_EQ(scene.link(2).X, 7.5f);
    EXPECT_EQ(scene.link(2).Y, -15);
}

TEST(StepChain, DrawsEachLinkWhereItHasJustMoved) {
    ChainScene scene;
    scene.link(0).TargetX = 90;
    StepChain(scene.form, scene.services, -1);
    ASSERT_EQ(scene.services.circles.size(), std::size_t{kChainLength});
    EXPECT_EQ(links_drawn(scene), up_to(kChainLength));
    EXPECT_EQ(scene.services.circles[0].x, 30);
    EXPECT_EQ(scene.services.circles[30].radius, 0);  // the tail is drawn too
}

TEST(StepChain, ALinkNoWalkReachesIsNeitherMovedNorDrawn) {
    ChainScene scene;
    scene.link(0).TargetX = 90;
    scene.link(30).Follows = 40;  // no such link
    // A walk reaches a link through its Follows. Link 20 no longer names 19, so a walk from the
    // head stops at 19 and 20 to 29 drop out.
    scene.link(20).Follows = 20;  // itself: 20 to 29 hang off it
    scene.link(30).X = scene.link(25).X = 5;
    StepChain(scene.form, scene.services, -1);
    EXPECT_EQ(links_drawn(scene), up_to(20));
    EXPECT_EQ(scene.link(30).X, 5);
    EXPECT_EQ(scene.link(25).X, 5);
    EXPECT_EQ(scene.link(20).X, 0);
}

TEST(StepChain, AFailingCallSkipsOnlyThatCall) {
    for (const char* failing : {"set_fore_colour", "set_fill_colour", "draw_circle"}) {
        ChainScene scene;
        scene.services.failing = {failing};
        scene.link(0).TargetX = 90;
        StepChain(scene.form, scene.services, -1);
        // Failed attempts are logged too, so the count shows that the remaining links were still
        // tried.
        EXPECT_EQ(scene.services.calls("draw_circle").size(), std::size_t{kChainLength}) << failing;
        EXPECT_EQ(scene.services.calls("set_fill_colour").size(), std::size_t{kChainLength}) << failing;
        EXPECT_EQ(scene.link(0).X, 30) << failing;
        // The head's 30 is halved 30 times on the way down, to about 2.8e-8, which a float still
        // tells apart from 0.
        EXPECT_GT(scene.link(30).X, 0) << failing << ": the tail was not moved";
    }
}

TEST(StepChain, AQuotientThatCannotBeFormedLeavesThatCoordinate) {
    ChainScene scene;
    scene.link(0).TargetX = 90;
    scene.link(0).TargetY = 90;
    scene.link(1).Lag = 0;  // dividing by it fails
    scene.link(1).X = 4;
    scene.link(2).X = 10;
    StepChain(scene.form, scene.services, -1);
    EXPECT_EQ(scene.link(1).X, 4);
    EXPECT_EQ(scene.link(1).Y, 0);
    // 10 + (4 - 10) / 2 = 7, measured from link 1 where it stayed.
    EXPECT_EQ(scene.link(2).X, 7);  // its followers still chase it
    EXPECT_EQ(links_drawn(scene), up_to(kChainLength));
}

// A cycle in Follows is only reached by a walk that starts inside it.
TEST(StepChain, AWalkIntoACycleEndsAfterChainLengthPlusOneLevels) {
    ChainScene self(false);
    self.form.Chain = {{-1, 1, 2}, {1, 2, 2}, {0, 3, 2}};  // link 1 follows itself
    StepChain(self.form, self.services, -1);
    EXPECT_EQ(links_drawn(self), (std::vector<int>{0, 2}));
    self.services.circles.clear();
    StepChain(self.form, self.services, 1);
    // Three links allow 3 + 1 levels, and link 1 finds itself as its follower at each, so it is
    // drawn four times.
    EXPECT_EQ(links_drawn(self), std::vector<int>(4, 1));

    ChainScene pair;  // links 0 and 1 follow each other; 2 to 30 hang off 1
    pair.link(0).Follows = 1;
    StepChain(pair.form, pair.services, -1);
    // No link's Follows is -1 now, so this walk finds nothing to start from.
    EXPECT_TRUE(pair.services.circles.empty());
    StepChain(pair.form, pair.services, 0);
    std::vector<int> drawn = links_drawn(pair);
    // 31 * 32 = 992 circles at most, so the walk ends and does not branch without limit.
    EXPECT_LE(drawn.size(), std::size_t{kChainLength * (kChainLength + 1)});
    for (int i = 0; i < kChainLength; ++i)
        EXPECT_NE(std::count(drawn.begin(), drawn.end(), i), 0) << "link " << i << " not drawn";
}

}  // namespace
}  // namespace kelmoth
