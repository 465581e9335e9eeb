// The whole of the sound player's work before the device: the RIFF form
// check, SDL's WAVE loader (with the truncation hint the player sets, so
// MS ADPCM clips keep their short last block) and the conversion to the
// device's format.
#include <bit>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "program/riff_form.h"
#include "sdl/sound_clip.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// SDL is the system's build and carries no coverage of its own. What its
// loader made of an input (the reason it refused it, or the format and length
// it decoded) goes to counters libFuzzer reads as coverage, so inputs that get
// further into the loader are kept and mutated on.
constexpr std::size_t kOutcomes = 4096;
__attribute__((section("__libfuzzer_extra_counters"), used)) std::uint8_t sdl_outcomes[kOutcomes];

void count_outcome(std::size_t feature) {
    std::uint8_t& counter = sdl_outcomes[feature % kOutcomes];
    if (counter < 255) ++counter;
}

void note_what_sdl_made_of(const std::uint8_t* data, std::size_t size) {
    const std::size_t form = kelmoth::riff_form_size(data, size);
    if (form == 0) return;
    SDL_AudioSpec clip{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(form)), 1, &clip, &samples, &length)) {
        count_outcome(std::hash<std::string_view>{}(SDL_GetError()));
        return;
    }
    SDL_FreeWAV(samples);
    count_outcome(clip.format * 31u + clip.channels * 7u + std::bit_width(static_cast<unsigned>(clip.freq)));
    count_outcome(0x9e37u * std::bit_width(length) + 1);
}

// SDL's loader allocates whatever length a chunk declares, up to 4 GiB, before
// it reads what is there; under ASan each such block costs seconds of shadow
// poisoning. SDL's allocator here refuses blocks over 64 MiB, so those inputs
// take SDL's out-of-memory path instead, as on a machine short of memory.
constexpr std::size_t kLargestBlock = std::size_t{64} << 20;

void* capped_malloc(std::size_t size) { return size > kLargestBlock ? nullptr : std::malloc(size); }
void* capped_calloc(std::size_t count, std::size_t size) {
    return size != 0 && count > kLargestBlock / size ? nullptr : std::calloc(count, size);
}
void* capped_realloc(void* block, std::size_t size) {
    return size > kLargestBlock ? nullptr : std::realloc(block, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_CHECK(SDL_SetMemoryFunctions(capped_malloc, capped_calloc, capped_realloc, std::free) == 0);
    kelmoth::sdl::prepare_clip_decoding();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmoth::sdl::decode_clip(data, size);  // silence is a fine answer; a crash or a leak is not
    note_what_sdl_made_of(data, size);
    return 0;
}
