// The sound player's first look at a clip: the length of the RIFF WAVE form
// at the start of a block. Whatever the block, the answer is 0 or a form that
// starts there and fits inside it.
#include <cstring>

#include "program/riff_form.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelmoth::fuzz::le;
    const std::size_t form = kelmoth::riff_form_size(data, size);
    if (form == 0) return 0;
    FUZZ_CHECK(size >= 12 && form >= 8 && form <= size);
    FUZZ_CHECK(std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0);
    FUZZ_CHECK(form == 8 + static_cast<std::size_t>(le({data, size}, 4, 4)));
    return 0;
}
