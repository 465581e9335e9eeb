// The sound player: plays a RIFF WAVE image held in memory on SDL's audio
// device, without waiting. A new clip stops the one playing.
//
// Sound is never worth failing for: with no audio device, or a clip it cannot
// decode, the player stays silent and says nothing.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace kelmoth::sdl {

class SoundPlayer {
public:
    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer();

    // Plays the RIFF form at the start of `image` (bytes after the form are
    // not sound); returns false, silently, if it cannot.
    bool play(const std::uint8_t* image, std::size_t size);
    // Bytes of sound still waiting to be heard.
    std::uint32_t queued_bytes() const { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }

private:
    bool open_device();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec device_spec_{};
    bool unavailable_ = false;  // opening failed once: stay silent from then on
};

// The length of the RIFF WAVE form at the start of `image`: 8 + its length
// field, or 0 if the bytes do not start a RIFF WAVE form that fits in `size`.
std::size_t riff_form_size(const std::uint8_t* image, std::size_t size);

}  // namespace kelmoth::sdl
