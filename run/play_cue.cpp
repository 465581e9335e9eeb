#include "run/play_cue.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kelmoth {
namespace {

// The player reads a clip's bytes after PlayCue has returned, for as long as
// the clip sounds. Each new cue stops the clip before it, so only the latest
// block has to live on: it is held here until the next cue has been handed
// to the player, and only then is the old one released. The holder is never
// destroyed, so a clip still sounding while the program shuts down never
// reads freed memory, whatever order the player and the statics go in.
std::vector<std::uint8_t>& ClipForThePlayer() {
    static auto* held = new std::vector<std::uint8_t>;
    return *held;
}

}  // namespace

void PlayCue(WindowServices& services, std::int16_t id) {
    std::vector<std::uint8_t> clip;
    try {
        clip = services.load_resource_bytes(id, "CUSTOM");
    } catch (const std::bad_alloc&) {
        return;  // a cue is never worth failing for: short of memory, it is not heard
    }
    services.play_sound(clip.data(), clip.size(), kSndAsync | kSndNoDefault | kSndMemory);
    // The previous clip ends up in `clip` and is freed on return, now that the
    // player has moved on to the new one.
    std::swap(ClipForThePlayer(), clip);
}

}  // namespace kelmoth
