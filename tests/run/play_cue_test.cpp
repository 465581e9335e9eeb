#include "run/play_cue.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_services.h"

namespace kelmoth {
namespace {

using testing::FakeServices;
using Bytes = std::vector<std::uint8_t>;

// Remembers where each clip handed to the player lies, the way the player
// itself keeps reading it after the call has returned.
struct PlayerWatch : FakeServices {
    std::vector<const std::uint8_t*> handed;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override {
        handed.push_back(riff_image);
        return FakeServices::play_sound(riff_image, size, flags);
    }
    // Whether the block handed to the player in call `index` still holds `clip`.
    bool still_holds(std::size_t index, const Bytes& clip) const {
        return Bytes(handed.at(index), handed.at(index) + clip.size()) == clip;
    }
};

// A clip well past the allocator's bookkeeping, so a freed block shows.
Bytes Clip(std::uint8_t tag) {
    Bytes clip{'R', 'I', 'F', 'F'};
    for (int i = 0; i < 60; ++i) clip.push_back(static_cast<std::uint8_t>(tag + i));
    return clip;
}

TEST(PlayCue, LoadsTheClipAfreshEachTimeAndPlaysItFromMemoryWithoutWaiting) {
    PlayerWatch services;
    services.replaced_resources[101] = Clip(1);
    PlayCue(services, 101);
    services.replaced_resources[101] = Clip(50);  // a reload sees the resource as it is now
    PlayCue(services, 101);
    PlayCue(services, 102);

    EXPECT_EQ(services.log, (std::vector<std::string>{
                                "load_resource_bytes CUSTOM 101", "play_sound 7",
                                "load_resource_bytes CUSTOM 101", "play_sound 7",
                                "load_resource_bytes CUSTOM 102", "play_sound 7"}));
    EXPECT_EQ(services.sound_flags, (std::vector<std::uint32_t>{7, 7, 7}));
    EXPECT_EQ(services.sounds[0], Clip(1)) << "the whole clip, as stored";
    EXPECT_EQ(services.sounds[1], Clip(50));
    EXPECT_EQ(services.sounds[2], services.resource(102));
}

TEST(PlayCue, KeepsTheLatestClipValidAfterReturningUntilTheNextCue) {
    PlayerWatch services;
    services.replaced_resources[101] = Clip(1);
    services.replaced_resources[102] = Clip(100);

    PlayCue(services, 101);
    Bytes churn(64, 0xEE);  // reuse of a freed block would overwrite the clip
    EXPECT_TRUE(services.still_holds(0, Clip(1))) << "the start clip sounds on after PlayCue returned";

    PlayCue(services, 102);
    churn.assign(64, 0xDD);
    EXPECT_TRUE(services.still_holds(1, Clip(100))) << "the end clip sounds on after PlayCue returned";
}

TEST(PlayCue, APlayerThatCannotPlayIsIgnored) {
    FakeServices services;
    services.failing = {"play_sound"};
    EXPECT_NO_THROW(PlayCue(services, 102));
    EXPECT_EQ(services.sound_flags.size(), 1u);
}

TEST(PlayCue, AMissingClipRaisesAndNothingSounds) {
    FakeServices services;
    services.missing_resources = {101};
    try {
        PlayCue(services, 101);
        FAIL() << "expected RaisedError for a missing resource";
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.number, errors::kResourceNotFound);
    }
    EXPECT_TRUE(services.sound_flags.empty());
}

}  // namespace
}  // namespace kelmoth
