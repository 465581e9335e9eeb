#include "sdl/sound_clip.h"

#include <cstring>
#include <memory>

namespace kelmoth::sdl {

namespace {

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

std::uint32_t read_le32(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::size_t riff_form_size(const std::uint8_t* image, std::size_t size) {
    if (!image || size < 12) return 0;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
    const std::uint64_t form = 8 + static_cast<std::uint64_t>(read_le32(image + 4));
    return form <= size ? static_cast<std::size_t>(form) : 0;
}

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
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(form)), 1, &clip, &samples, &length))
        return {};
    std::unique_ptr<Uint8, WavFree> decoded(samples);
    if (length == 0 || !samples) return {};  // a clip with no sound in it

    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, clip.format, clip.channels, clip.freq, kDeviceFormat,
                                         kDeviceChannels, kDeviceRate);
    if (needed < 0) return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length) * (needed > 0 ? cvt.len_mult : 1));
    std::memcpy(out.data(), decoded.get(), length);
    if (needed == 0) return out;
    cvt.buf = out.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return {};
    out.resize(static_cast<std::size_t>(cvt.len_cvt));
    return out;
}

}  // namespace kelmoth::sdl
