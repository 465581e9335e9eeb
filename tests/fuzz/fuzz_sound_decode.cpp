// The whole of the sound player's work before the device: the RIFF form
// check, SDL's WAVE loader (with the truncation hint the player sets, so
// MS ADPCM clips keep their short last block) and the conversion to the
// device's format. SDL's dummy audio driver stands in for a sound card, so
// every input goes all the way to the queue.
#include <cstdlib>

#include "app/sdl_sound.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

kelmoth::sdl::SoundPlayer& player() {
    static kelmoth::sdl::SoundPlayer the_player;
    return the_player;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Open the device now: its one-time allocations are not an input's leak.
    static const std::uint8_t kSilence[] = {
        'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 1, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0,
        0, 0, 0, 0};
    FUZZ_CHECK(player().play(kSilence, sizeof kSilence));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    player().play(data, size);  // silence is a fine answer; a crash or a leak is not
    return 0;
}
