// The sound player: plays a RIFF WAVE image held in memory on SDL's audio
// device, without waiting. A new clip stops the one playing.
//
// The device lives on a thread of the player's own: opening, feeding and
// closing it can take as long as the sound server likes (a hung server holds
// an open for 30 s and more) and never holds up the caller. The device is
// open only while a clip plays, and each clip after a pause opens it afresh,
// so a sound server that went away and came back is found again.
//
// Sound is never worth failing for: with no audio device, a clip it cannot
// decode, or no memory for its thread or a clip's samples, the player stays
// silent and says nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace kelmoth::sdl {

class SoundPlayer {
public:
    // Starts the player's thread (which starts SDL's audio when a clip
    // comes).
    SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    // Stops the sound and the thread, waiting at most kStopWait; a thread
    // still held by the sound system then is left to the process's end (see
    // sound_left_running()).
    ~SoundPlayer();

    // Hands the clip to the player's thread and returns at once: false if it
    // holds no sound that can be decoded (the clip playing stops all the
    // same). A clip that cannot start within kLatestStart, the device being
    // slow to open, is dropped.
    bool play(const std::uint8_t* image, std::size_t size);

    // Whether the device is open now (for tests and benchmarks).
    bool device_open() const;

    static constexpr std::chrono::milliseconds kStopWait{20};
    static constexpr std::chrono::milliseconds kLatestStart{500};

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

// True once a player's thread was left behind, stuck in the sound system: the
// process must then end without shutting SDL's audio down (which would wait
// on that thread), by std::_Exit.
bool sound_left_running();

}  // namespace kelmoth::sdl
