#include "app/sdl_sound.h"

#include <cstring>
#include <memory>

namespace kelmoth::sdl {

namespace {

// The clips' own format: the device is opened in it and SDL converts for the
// hardware.
constexpr int kClipRate = 22050;
constexpr Uint8 kClipChannels = 2;
constexpr Uint16 kDeviceBufferFrames = 1024;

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

SoundPlayer::~SoundPlayer() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (device_ != 0 || unavailable_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundPlayer::open_device() {
    if (device_ != 0) return true;
    if (unavailable_) return false;
    unavailable_ = true;  // until the device is open
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kClipRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kClipChannels;
    wanted.samples = kDeviceBufferFrames;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &device_spec_, 0);
    if (device_ == 0) return false;
    unavailable_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SoundPlayer::play(const std::uint8_t* image, std::size_t size) {
    if (!open_device()) return false;
    // Whatever follows, the clip playing now stops: the latest cue wins, even
    // one that turns out to be silence.
    SDL_ClearQueuedAudio(device_);
    const std::size_t form = riff_form_size(image, size);
    if (form == 0) return false;

    // MS ADPCM clips end in a short block; keep its frames.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "dropframe");
    SDL_AudioSpec clip{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(form)), 1, &clip, &samples, &length))
        return false;
    std::unique_ptr<Uint8, WavFree> decoded(samples);
    if (length == 0 || !samples) return false;  // a clip with no sound in it

    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, clip.format, clip.channels, clip.freq,
                                         device_spec_.format, device_spec_.channels, device_spec_.freq);
    if (needed < 0) return false;
    std::unique_ptr<Uint8[]> converted;
    const Uint8* queued = decoded.get();
    Uint32 queued_length = length;
    if (needed > 0) {
        converted.reset(new Uint8[static_cast<std::size_t>(length) * cvt.len_mult]);
        std::memcpy(converted.get(), decoded.get(), length);
        cvt.buf = converted.get();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        queued = converted.get();
        queued_length = static_cast<Uint32>(cvt.len_cvt);
    }

    // The latest clip wins: drop what is still queued, under the device lock
    // so the switch has no gap.
    SDL_LockAudioDevice(device_);
    SDL_ClearQueuedAudio(device_);
    const bool queued_ok = SDL_QueueAudio(device_, queued, queued_length) == 0;
    SDL_UnlockAudioDevice(device_);
    return queued_ok;
}

}  // namespace kelmoth::sdl
