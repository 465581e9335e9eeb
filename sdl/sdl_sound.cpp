#include "sdl/sdl_sound.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "sdl/sound_clip.h"

namespace kelmoth::sdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr Uint16 kDeviceBufferFrames = 1024;
// How often the thread looks at a playing device, and how long it keeps the
// device open after the last sample left SDL's queue: the device's own
// buffer and the server's still hold about a tenth of a second of it.
constexpr std::chrono::milliseconds kPlayingLook{50};
constexpr std::chrono::milliseconds kTail{250};

std::atomic<bool> left_running{false};

// libasound prints its complaints (no card, no configuration) straight to
// stderr. SDL loads it on demand; loading it first, for good, lets its error
// hook be set to say nothing.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set_handler) set_handler(quiet_alsa);
    });
}

// libpulse, which SDL's audio loads, ends the whole process ("Not enough
// memory" and SIGQUIT) when one of its allocations fails. Under a limit on
// the address space (ulimit -v) it found its first clip's sound with
// somewhat more than 220 MB free: the device is opened only with room for
// that and a margin, so that the library never runs short.
constexpr std::size_t kSoundLibraryRoom = std::size_t{256} << 20;

bool room_for_the_sound_library() {
    void* trial = mmap(nullptr, kSoundLibraryRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (trial == MAP_FAILED) return false;
    munmap(trial, kSoundLibraryRoom);
    return true;
}

// A cue waiting for the thread: its samples (empty: just stop) and when it
// was asked for.
struct Cue {
    std::vector<std::uint8_t> samples;
    Clock::time_point asked_at;
};

// The open device, and SDL's audio with it: both opened for a clip and shut
// when it is over, so nothing of the sound server is held while idle.
class Device {
public:
    ~Device() { close(); }
    bool open() {
        if (id_ != 0) return true;
        if (!room_for_the_sound_library()) return false;
        silence_alsa_once();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = kDeviceRate;
        wanted.format = kDeviceFormat;
        wanted.channels = kDeviceChannels;
        wanted.samples = kDeviceBufferFrames;
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (id_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }
    void close() {
        if (id_ == 0) return;
        SDL_CloseAudioDevice(std::exchange(id_, 0));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool is_open() const { return id_ != 0; }
    // The latest clip wins: what is still queued goes, under the device lock
    // so the switch has no gap.
    void replace_queue(const std::vector<std::uint8_t>& samples) {
        SDL_LockAudioDevice(id_);
        SDL_ClearQueuedAudio(id_);
        if (!samples.empty()) SDL_QueueAudio(id_, samples.data(), static_cast<Uint32>(samples.size()));
        SDL_UnlockAudioDevice(id_);
    }
    // Whether the device still plays: a lost server or card stops it.
    bool working() const { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING; }
    bool drained() const { return SDL_GetQueuedAudioSize(id_) == 0; }

private:
    SDL_AudioDeviceID id_ = 0;
};

}  // namespace

struct SoundPlayer::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // a cue or the end, for the thread
    std::condition_variable stopped;  // the thread is done, for the destructor
    std::optional<Cue> pending;
    bool quit = false;
    bool done = false;
    std::atomic<bool> open{false};

    void run();
    void start(Device& device, Cue cue);
};

void SoundPlayer::Shared::start(Device& device, Cue cue) {
    if (cue.samples.empty() && !device.is_open()) return;  // nothing plays, nothing to stop
    if (!device.open()) return;                               // silence; the next cue tries again
    open = true;
    if (Clock::now() - cue.asked_at > kLatestStart) return;  // too late to mean anything
    device.replace_queue(cue.samples);
}

void SoundPlayer::Shared::run() {
    Device device;
    constexpr auto kNotDrained = Clock::time_point::max();
    Clock::time_point drained_since = kNotDrained;
    std::unique_lock lock(mutex);
    while (!quit) {
        if (pending) {
            Cue cue = std::move(*std::exchange(pending, std::nullopt));
            lock.unlock();
            start(device, std::move(cue));
            drained_since = kNotDrained;
            lock.lock();
            continue;
        }
        if (!device.is_open()) {
            wake.wait(lock);
            continue;
        }
        wake.wait_for(lock, kPlayingLook);
        if (pending || quit) continue;
        const auto now = Clock::now();
        if (drained_since == kNotDrained && device.drained()) drained_since = now;
        if (!device.working() || (drained_since != kNotDrained && now - drained_since >= kTail)) {
            lock.unlock();
            device.close();
            open = false;
            lock.lock();
        }
    }
    lock.unlock();
    device.close();
    open = false;
    lock.lock();
    done = true;
    stopped.notify_all();
    SDL_TLSCleanup();  // SDL's per-thread error text, kept for threads it did not start
}

SoundPlayer::SoundPlayer() : shared_(std::make_shared<Shared>()) {
    prepare_clip_decoding();
    // Nothing reads SDL's event queue: device arrivals and losses are the
    // player's business, not events to keep there.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    try {
        worker_ = std::thread([shared = shared_] { shared->run(); });
    } catch (const std::system_error&) {
        // No thread to be had (short of memory): the player stays silent.
    }
}

SoundPlayer::~SoundPlayer() {
    if (!worker_.joinable()) return;
    std::unique_lock lock(shared_->mutex);
    shared_->quit = true;
    shared_->pending.reset();
    shared_->wake.notify_all();
    if (shared_->stopped.wait_for(lock, kStopWait, [&] { return shared_->done; })) {
        lock.unlock();
        worker_.join();
        return;
    }
    // Held by the sound system: the thread keeps its share of the state.
    left_running = true;
    worker_.detach();
}

bool SoundPlayer::play(const std::uint8_t* image, std::size_t size) {
    if (!worker_.joinable()) return false;
    Cue cue{{}, Clock::now()};
    try {
        cue.samples = decode_clip(image, size);
    } catch (const std::bad_alloc&) {
        // Short of memory for the samples: this clip is not heard, and the
        // one playing stops as with any new clip.
    }
    const bool sounds = !cue.samples.empty();
    std::lock_guard lock(shared_->mutex);
    shared_->pending = std::move(cue);
    shared_->wake.notify_all();
    return sounds;
}

bool SoundPlayer::device_open() const { return shared_->open; }

bool sound_left_running() { return left_running; }

}  // namespace kelmoth::sdl
