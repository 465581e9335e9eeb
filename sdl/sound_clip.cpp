/*
 * Cuts the RIFF form out of the image, has SDL decode it and converts the samples to the device's
 * format; a form that fails at one of these steps yields an empty vector.
 */
#include "sdl/sound_clip.h"

#include <cstring>
#include <memory>

#include "program/riff_form.h"

namespace kelmoth::sdl {

namespace {

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

}  // namespace

void prepare_clip_decoding() {
    // MS ADPCM clips end in a short block; keep its frames.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "dropframe");
}

std::vector<std::uint8_t> decode_clip(const std::uint8_t* image, std::size_t size) {
    const std::size_t form = riff_form_size(image, size);
    if (form == 0) return {};
    SDL_AudioSpec clip{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the stream itself, on failure too.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(form)), 1, &clip, &samples, &length))
        return {};
    std::unique_ptr<Uint8, WavFree> decoded(samples);
    if (length == 0 || !samples) return {};  // a clip with no sound in it

    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, clip.format, clip.channels, clip.freq, kDeviceFormat,
                                         kDeviceChannels, kDeviceRate);
    if (needed < 0) return {};
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes with a
    // len_mult of 4 take 4000.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length) * (needed > 0 ? cvt.len_mult : 1));
    std::memcpy(out.data(), decoded.get(), length);
    if (needed == 0) return out;
    cvt.buf = out.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return {};
    // Drops the spare room, which would otherwise be played as sound.
    out.resize(static_cast<std::size_t>(cvt.len_cvt));
    return out;
}

}  // namespace kelmoth::sdl
