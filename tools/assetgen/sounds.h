// The two sound clips, synthesised: a noise swell for the start of a run and
// a low burst for its end.
#pragma once

#include "tools/assetgen/ms_adpcm.h"

namespace kelmoth::assetgen {

constexpr int kStartFrames = 41864;  // 1.90 s
constexpr int kEndFrames = 17456;    // 0.79 s
// Bytes after each clip's RIFF form, part of the resource but not the sound.
constexpr std::size_t kTrailingBytes = 18;

StereoPcm start_sound_pcm();
StereoPcm end_sound_pcm();
std::vector<std::uint8_t> start_sound_wave();
std::vector<std::uint8_t> end_sound_wave();

}  // namespace kelmoth::assetgen
