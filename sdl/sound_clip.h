// Turning a RIFF WAVE image held in memory into samples ready for the sound
// device: the one format the device is always opened in.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmoth::sdl {

// The clips' own format: the device is opened in it and SDL converts for the
// hardware.
constexpr int kDeviceRate = 22050;
constexpr Uint8 kDeviceChannels = 2;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;

// The samples of the RIFF form at the start of `image` (bytes after the form
// are not sound), in the device's format; empty if it holds no sound or none
// that SDL can decode. Touches no device, so any thread may call it once
// `prepare_clip_decoding` has run.
std::vector<std::uint8_t> decode_clip(const std::uint8_t* image, std::size_t size);

// Sets what the decoder relies on from SDL's settings; call once, before any
// other thread uses SDL's audio.
void prepare_clip_decoding();

}  // namespace kelmoth::sdl
