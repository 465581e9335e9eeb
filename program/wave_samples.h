// The samples of a RIFF WAVE form, for a player that takes samples rather
// than files (a web page's audio): 8- and 16-bit PCM, and Microsoft's ADPCM,
// the program's own clips' format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmoth {

struct WaveSamples {
    int channels = 0;
    int rate = 0;                       // frames a second
    std::vector<std::int16_t> samples;  // frame after frame, a sample per channel
    bool empty() const { return samples.empty(); }
};

// The samples of the RIFF WAVE form of `size` bytes at `form`; empty if it
// holds none in a format read here. A last ADPCM block cut short gives the
// whole frames it holds.
WaveSamples wave_samples(const std::uint8_t* form, std::size_t size);

}  // namespace kelmoth
