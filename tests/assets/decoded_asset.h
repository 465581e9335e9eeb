// Asset bytes decoded the way the program decodes them: pictures and pointers
// through SDL_image, clips through SDL's WAVE loader.
#pragma once

#include "assets/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kelmoth::assets::testing {

struct Pixel {
    std::uint8_t r, g, b, a;
};

// A decoded picture as RGBA, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline std::optional<Picture> decode_picture(Bytes file) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (loaded == nullptr) return std::nullopt;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Picture picture{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            picture.pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
        }
    }
    return picture;
}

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
