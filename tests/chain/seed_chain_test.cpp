/*
 * Checks that SeedChain writes Follows, Radius, Lag and Colour of the 31 links and leaves their
 * positions and targets alone. A default ChainScene is already seeded; the tests that call
 * SeedChain themselves pass false. Both the single and the repeated seeding are compared with one
 * table through expect_seeded.
 */
#include "chain/seed_chain.h"

#include <gtest/gtest.h>

#include "tests/chain/chain_fixture.h"

namespace kelmoth {
namespace {

using testing::ChainScene;

// One expected row. The channels run from 0 to 255 and are packed into one value in expect_seeded.
struct SeededLink {
    int follows;
    float radius, lag;
    int red, green, blue;
};

// Follows, Radius, Lag and the colour's channels of links 0 to 30.
const SeededLink kSeeded[kChainLength] = {
    {-1, 20, 3, 255, 0, 0},  {0, 29, 2, 255, 60, 0},   {1, 28, 2, 255, 123, 0},  {2, 27, 2, 255, 183, 0},
    {3, 26, 2, 255, 246, 0}, {4, 25, 2, 204, 255, 0},  {5, 24, 2, 145, 255, 0},  {6, 23, 2, 81, 255, 0},
    {7, 22, 2, 21, 255, 0},  {8, 21, 2, 0, 255, 43},   {9, 20, 2, 0, 255, 102},  {10, 19, 2, 0, 255, 162},
    {11, 18, 2, 0, 255, 225}, {12, 17, 2, 0, 225, 255}, {13, 16, 2, 0, 162, 255}, {14, 15, 2, 0, 102, 255},
    {15, 14, 2, 0, 43, 255}, {16, 13, 2, 21, 0, 255},  {17, 12, 2, 81, 0, 255},  {18, 11, 2, 144, 0, 255},
    {19, 10, 2, 204, 0, 255}, {20, 9, 2, 255, 0, 247}, {21, 8, 2, 255, 0, 183},  {22, 7, 2, 255, 0, 123},
    {23, 6, 2, 255, 0, 59},  {24, 5, 2, 255, 0, 0},    {25, 4, 2, 255, 60, 0},   {26, 3, 2, 255, 123, 0},
    {27, 2, 2, 255, 183, 0}, {28, 1, 2, 255, 246, 0},  {29, 0, 2, 204, 255, 0},
};

void expect_seeded(ChainScene& scene) {
    for (int i = 0; i < kChainLength; ++i) {
        const SeededLink& want = kSeeded[i];
        const ChainLink& got = scene.link(i);
        EXPECT_EQ(got.Follows, want.follows) << "link " << i;
        EXPECT_EQ(got.Radius, want.radius) << "link " << i;
        EXPECT_EQ(got.Lag, want.lag) << "link " << i;
        // Red is the lowest byte: link 1's (255, 60, 0) is 255 + 256 * 60 = 15615.
        EXPECT_EQ(got.Colour, want.red + 256 * want.green + 65536 * want.blue)
            << "link " << i << ": expected (" << want.red << ", " << want.green << ", " << want.blue
            << "), got colour value " << got.Colour;
    }
}

TEST(SeedChain, GivesEveryLinkItsRow) {
    ChainScene scene;
    expect_seeded(scene);
}

TEST(SeedChain, KeepsPositionsAndTargetsAndIsTheSameTwice) {
    ChainScene scene(false);
    for (int i = 0; i < kChainLength; ++i) {
        ChainLink& link = scene.link(i);
        // Lag 1 and colour 1 occur in no row of the table, so a field SeedChain missed would show.
        // Positions and targets differ from link to link, so a swap between links would show too.
        link = {7, 1, 1, 1, 10.5f + i, 20.25f - i, 3.0f * i, -2.0f * i};
    }
    SeedChain(scene.form, scene.services);
    SeedChain(scene.form, scene.services);
    expect_seeded(scene);
    for (int i = 0; i < kChainLength; ++i) {
        const ChainLink& link = scene.link(i);
        EXPECT_EQ(link.TargetX, 10.5f + i) << "link " << i;
        EXPECT_EQ(link.TargetY, 20.25f - i) << "link " << i;
        EXPECT_EQ(link.X, 3.0f * i) << "link " << i;
        EXPECT_EQ(link.Y, -2.0f * i) << "link " << i;
    }
}

TEST(SeedChain, UsesNoWindowService) {
    // Unseeded, because ChainScene clears the log after its own seeding, which would hide calls
    // made there.
    ChainScene scene(false);
    SeedChain(scene.form, scene.services);
    EXPECT_EQ(scene.services.log, std::vector<std::string>{});
}

}  // namespace
}  // namespace kelmoth
