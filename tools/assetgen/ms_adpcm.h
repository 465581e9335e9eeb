// Stereo Microsoft ADPCM (format tag 2) in RIFF WAVE files: our encoder, and
// the matching decoder the renderings use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelmoth::assetgen {

struct StereoPcm {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
};

constexpr int kWaveSampleRate = 22050;
constexpr int kAdpcmBlockAlign = 1024;
constexpr int kAdpcmChannels = 2;
constexpr int kAdpcmBlockHeader = 7 * kAdpcmChannels;
// Two frames sit in a block's header; every further byte holds one stereo frame.
constexpr int kAdpcmSamplesPerBlock = 2 + (kAdpcmBlockAlign - kAdpcmBlockHeader);

// The whole clip: RIFF form ("fmt " of 50 bytes, "data") followed by
// `trailing` bytes that lie outside the form.
std::vector<std::uint8_t> ms_adpcm_wave_file(const StereoPcm& pcm, std::span<const std::uint8_t> trailing);

// Decodes the "data" chunk of a file written by ms_adpcm_wave_file; a short
// last block gives as many frames as it holds.
StereoPcm decode_ms_adpcm_wave(std::span<const std::uint8_t> file);

}  // namespace kelmoth::assetgen
