// Sound clips decoded the way the Linux program decodes them: through SDL's
// WAVE loader.
#pragma once

#include "assets/resources.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelmoth::assets::testing {

// Decoded 16-bit stereo frames of a clip.
struct Clip {
    SDL_AudioSpec spec{};
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
    std::size_t frames() const { return left.size(); }
};

inline std::optional<Clip> decode_clip(Bytes file) {
    // Without this SDL drops the short last block of a clip.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "dropframe");
    Clip clip;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &clip.spec, &buffer,
                       &length) == nullptr) {
        return std::nullopt;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    for (Uint32 i = 0; i + 1 < length / 2; i += 2) {
        clip.left.push_back(samples[i]);
        clip.right.push_back(samples[i + 1]);
    }
    SDL_FreeWAV(buffer);
    return clip;
}

}  // namespace kelmoth::assets::testing
