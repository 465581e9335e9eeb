/*
 * Checks how the sound form at the head of a block is measured, and how a player takes, replaces
 * and refuses clips. The clips are copies of the program's own resources, so a test can damage one
 * freely. SDL reads its driver's name from the environment, so each player test sets it before
 * building a player.
 */
#include "app/sdl_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/resources.h"

namespace kelmoth::sdl {
namespace {

std::vector<std::uint8_t> bytes_of(const assets::Resource* resource) {
    return {resource->bytes.begin(), resource->bytes.end()};
}

std::vector<std::uint8_t> start_sound() {
    return bytes_of(assets::find_resource(assets::ResourceType::Custom, 101));
}

TEST(RiffForm, IsTheFormAloneAndOnlyWhenItFits) {
    const std::vector<std::uint8_t> clip = start_sound();
    EXPECT_EQ(riff_form_size(clip.data(), clip.size()), 42446u) << "the 18 trailing bytes are not sound";
    EXPECT_EQ(riff_form_size(clip.data(), 42446), 42446u);
    EXPECT_EQ(riff_form_size(clip.data(), 42445), 0u) << "a form cut short";
    // One byte short of the 12 that hold the RIFF tag, the length and the form type.
    EXPECT_EQ(riff_form_size(clip.data(), 11), 0u);
    EXPECT_EQ(riff_form_size(nullptr, 100), 0u);
    std::vector<std::uint8_t> not_wave = clip;
    // Byte 8 starts the form type, after the four-byte tag and four-byte length.
    not_wave[8] = 'X';
    EXPECT_EQ(riff_form_size(not_wave.data(), not_wave.size()), 0u);
    std::vector<std::uint8_t> huge = clip;
    // The length becomes 4294967295; adding the 8 bytes before it in 32 bits would wrap to 7,
    // which seems to fit.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    EXPECT_EQ(riff_form_size(huge.data(), huge.size()), 0u) << "a length past the block";
}

class SoundPlayerTest : public ::testing::Test {
protected:
    // A device that plays nowhere, so the tests need no sound hardware.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // The environment outlives the test, so the choice must not reach later ones.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SoundPlayerTest, PlaysEachClipAndRefusesWhatIsNotOne) {
    SoundPlayer player;
    const std::vector<std::uint8_t> start = start_sound();
    const std::vector<std::uint8_t> end = bytes_of(assets::find_resource(assets::ResourceType::Custom, 102));
    EXPECT_TRUE(player.play(start.data(), start.size()));
    EXPECT_TRUE(player.play(end.data(), end.size())) << "a new clip replaces the one playing";
    EXPECT_GT(player.queued_bytes(), 0u);

    std::ifstream file(KELMOTH_SOURCE_DIR "/tests/fuzz/crashes/sound_decode/empty_data_chunk_other_rate",
                       std::ios::binary);
    const std::vector<std::uint8_t> no_samples{std::istreambuf_iterator<char>(file), {}};
    // An unopened file also reads as empty, and its refusal would prove nothing about a clip
    // without samples.
    ASSERT_FALSE(no_samples.empty());
    EXPECT_FALSE(player.play(no_samples.data(), no_samples.size())) << "a clip with no samples";
    const std::vector<std::uint8_t> noise(64, 0x5A);
    // Fills the queue again, so that the zero below can only come from the refused noise.
    EXPECT_TRUE(player.play(end.data(), end.size()));
    EXPECT_FALSE(player.play(noise.data(), noise.size()));
    EXPECT_EQ(player.queued_bytes(), 0u) << "a cue that cannot sound still stops the one playing";
}

TEST(SoundPlayer, StaysSilentWithNoDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundPlayer player;
    const std::vector<std::uint8_t> start = start_sound();
    EXPECT_FALSE(player.play(start.data(), start.size()));
    EXPECT_FALSE(player.play(start.data(), start.size())) << "and does not try again";
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kelmoth::sdl
