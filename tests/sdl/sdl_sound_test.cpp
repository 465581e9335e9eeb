/*
 * Embedded clips are decoded and played through SDL without sound hardware, and the outcome is
 * judged by the length of the samples and by whether the player's device is open. The device opens
 * and closes some time after the call that causes it, so the tests poll for the change. SDL has to
 * be started before a player is made, and the player has to be gone before SDL_Quit.
 */
#include "sdl/sdl_sound.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "sdl/sound_clip.h"
#include "assets/resources.h"

namespace kelmoth::sdl {
namespace {

// Copies the resource's bytes; the pointer is read unchecked, so it must not be null.
std::vector<std::uint8_t> bytes_of(const assets::Resource* resource) {
    return {resource->bytes.begin(), resource->bytes.end()};
}

std::vector<std::uint8_t> start_sound() {
    return bytes_of(assets::find_resource(assets::ResourceType::Custom, 101));
}

std::vector<std::uint8_t> end_sound() {
    return bytes_of(assets::find_resource(assets::ResourceType::Custom, 102));
}

// A file that cannot be opened gives an empty vector, not an error, so callers must check for
// that.
std::vector<std::uint8_t> file_bytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Seconds of sound in samples of the device's format.
double seconds_of(const std::vector<std::uint8_t>& samples) {
    return static_cast<double>(samples.size()) / (kDeviceRate * kDeviceChannels * 2);
}

TEST(DecodeClip, GivesEachClipWholeInTheDevicesFormatAndNothingForWhatIsNotOne) {
    // Each call makes its own vector with the same bytes, and both live until the whole expression
    // ends, so the pointer stays valid while decoding.
    EXPECT_NEAR(seconds_of(decode_clip(start_sound().data(), start_sound().size())), 1.90, 0.03);
    EXPECT_NEAR(seconds_of(decode_clip(end_sound().data(), end_sound().size())), 0.79, 0.03);
    const std::vector<std::uint8_t> no_samples =
        file_bytes(KELMOTH_SOURCE_DIR "/tests/fuzz/crashes/sound_decode/empty_data_chunk_other_rate");
    // Without this, a missing file would also decode to nothing and the next check would pass for
    // the wrong reason.
    ASSERT_FALSE(no_samples.empty());
    EXPECT_TRUE(decode_clip(no_samples.data(), no_samples.size()).empty()) << "a clip with no samples";
    const std::vector<std::uint8_t> noise(64, 0x5A);
    EXPECT_TRUE(decode_clip(noise.data(), noise.size()).empty());
}

// Waits up to `seconds` for the player's device to be open or closed.
bool device_becomes(const SoundPlayer& player, bool open, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (player.device_open() == open) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    // A device that plays nowhere, so the tests need no sound hardware.
    void SetUp() override {
        // SDL reads this variable when its audio starts, so it has to be set before a player opens
        // the device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SoundPlayerTest, OpensTheDeviceForAClipAndClosesItWhenTheClipIsOver) {
    SoundPlayer player;
    const std::vector<std::uint8_t> end = end_sound();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(player.play(end.data(), end.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(100))
        << "play returns without waiting for the device";
    // The clip lasts about 0.79 seconds, so polling every 2 ms has time to see the device open
    // before it closes again.
    ASSERT_TRUE(device_becomes(player, true, 5)) << "the clip opens the device";
    ASSERT_TRUE(device_becomes(player, false, 5)) << "and its end closes it";
    EXPECT_TRUE(player.play(end.data(), end.size()));
    EXPECT_TRUE(device_becomes(player, true, 5)) << "the next clip opens it afresh";
    const std::vector<std::uint8_t> noise(64, 0x5A);
    EXPECT_FALSE(player.play(noise.data(), noise.size())) << "what is not a clip does not sound";
    EXPECT_TRUE(device_becomes(player, false, 5)) << "and stops the clip playing";
}

// A plain TEST under another suite name, because it needs its own driver and GoogleTest does not
// let TEST and TEST_F share a suite.
TEST(SoundPlayer, StaysSilentWithNoDeviceAndEndsAtOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The inner block destroys the player before the check for sound left running and before
        // SDL_Quit.
        SoundPlayer player;
        const std::vector<std::uint8_t> start = start_sound();
        EXPECT_TRUE(player.play(start.data(), start.size())) << "the clip itself is fine";
        // Nothing should happen here, so the full 0.3 seconds are waited out.
        EXPECT_FALSE(device_becomes(player, true, 0.3));
    }
    EXPECT_FALSE(sound_left_running());
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kelmoth::sdl
