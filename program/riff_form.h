// Where the sound in a clip held in memory ends: a clip is a RIFF WAVE form
// followed by bytes that are not sound. Every platform's player is handed
// only a form that lies wholly inside the block it was given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmoth {

// The length of the RIFF WAVE form at the start of `image`: 8 + its length
// field, or 0 if the bytes do not start a RIFF WAVE form that fits in `size`.
std::size_t riff_form_size(const std::uint8_t* image, std::size_t size);

}  // namespace kelmoth
