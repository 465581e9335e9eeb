/*
 * Drives Form1_MouseMove with positions on both sides of the line y = 458 and compares the window
 * calls it logs, the pointer style and link 0's target. A move at or above the line shows the
 * custom moon pointer and stores the position as it is; one below shows the arrow and stores y as
 * 458. The handler acts while Tracking is set, so the tests that expect a reaction set it first.
 * Pointer calls come before the target is stored, which the failure cases rely on.
 */
#include "chain/pointer_tracking.h"

#include <gtest/gtest.h>

#include "tests/chain/chain_fixture.h"

namespace kelmoth {
namespace {

using testing::ChainScene;

struct Move {
    float x, y;
    PointerStyle style;             // afterwards
    float target_x, target_y;       // link 0's target afterwards
    std::vector<std::string> calls;  // what the move asks of the window
};

// In the order the handler makes them; the failure test's counts of 1, 2 and 3 follow this order.
const std::vector<std::string> kMoonPointer = {
    "set_pointer_style Form1 99", "load_resource_icon 101", "set_custom_pointer Form1 101"};
const std::vector<std::string> kArrow = {"set_pointer_style Form1 0"};

TEST(PointerTracking, HoldsTheTargetAtTheMountainLineAndSwitchesPointers) {
    // One scene, moves in turn: every crossing of the line switches the pointer.
    ChainScene scene;
    scene.form.Tracking = true;
    const std::vector<Move> moves = {
        {400, 458, PointerStyle::Custom, 400, 458, kMoonPointer},  // on the line: not held
        {400, 458.5f, PointerStyle::Default, 400, 458, kArrow},
        {10, 599, PointerStyle::Default, 10, 458, kArrow},
        {-50, 100, PointerStyle::Custom, -50, 100, kMoonPointer},  // x is never limited
        {900, 100, PointerStyle::Custom, 900, 100, kMoonPointer},  // a fresh load every time
        {5, 460, PointerStyle::Default, 5, 458, kArrow},
    };
    for (const Move& move : moves) {
        // Each comparison should see this one move's calls.
        scene.services.log.clear();
        Form1_MouseMove(scene.form, scene.services, 1, 0, move.x, move.y);
        const std::string where = "move to (" + std::to_string(move.x) + ", " + std::to_string(move.y) + ")";
        EXPECT_EQ(scene.services.log, move.calls) << where;
        EXPECT_EQ(scene.services.pointer_style(), move.style) << where;
        EXPECT_EQ(scene.link(0).TargetX, move.target_x) << where;
        EXPECT_EQ(scene.link(0).TargetY, move.target_y) << where;
    }
}

TEST(PointerTracking, DoesNothingWhileNotTracking) {
    ChainScene scene;
    // Values that neither move below supplies, so a write would show.
    scene.link(0).TargetX = 12;
    scene.link(0).TargetY = 34;
    for (float y : {100.0f, 600.0f}) {
        Form1_MouseMove(scene.form, scene.services, 0, 0, 200, y);
        EXPECT_EQ(scene.services.log, std::vector<std::string>{}) << "y " << y;
        EXPECT_EQ(scene.link(0).TargetX, 12);
        EXPECT_EQ(scene.link(0).TargetY, 34);
    }
}

TEST(PointerTracking, AFailingPointerCallKeepsTheOldTarget) {
    const struct {
        const char* failing;
        float y;
        std::size_t calls_made;
    } cases[] = {
        {"set_pointer_style", 100, 1},
        {"set_pointer_style", 500, 1},
        {"load_resource_icon", 100, 2},
        {"set_custom_pointer", 100, 3},
    };
    for (const auto& c : cases) {
        ChainScene scene;
        scene.form.Tracking = true;
        scene.services.failing = {c.failing};
        EXPECT_THROW(Form1_MouseMove(scene.form, scene.services, 0, 0, 200, c.y), RaisedError)
            << c.failing << " failing at y " << c.y;
        // The failing call is logged too, so the count includes it.
        EXPECT_EQ(scene.services.log.size(), c.calls_made) << c.failing;
        // Still 0 although the move was to x 200: the error left the handler before the target was
        // stored.
        EXPECT_EQ(scene.link(0).TargetX, 0) << c.failing;
        EXPECT_EQ(scene.link(0).TargetY, 0) << c.failing;
    }
}

TEST(PointerTracking, ManyMovesKeepOnlyTheLastPointerPicture) {
    ChainScene scene;
    scene.form.Tracking = true;
    for (int move = 0; move < 100000; ++move)
        Form1_MouseMove(scene.form, scene.services, 0, 0, static_cast<float>(move % 800), 200);
    // Each of the 100000 moves loads a picture, so the earlier ones have to be released as new
    // ones replace them.
    EXPECT_LE(scene.services.pictures_alive(), 1);
    EXPECT_EQ(scene.services.calls("load_resource_icon").size(), 100000u);
}

}  // namespace
}  // namespace kelmoth
