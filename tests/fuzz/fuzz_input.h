// Structured fuzz inputs and the check that stops a fuzz run.
//
// Fields are little-endian and read front to back. A field past the end reads
// as zero and a byte run past the end is cut short, so every input means
// something and the fuzzer never wastes runs on rejected framing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "assets/resources.h"

// A property every input must keep; a broken one is a finding, so it aborts
// the way a sanitizer does, with the place it broke.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

namespace kelmoth::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool empty() const { return at_ >= bytes_.size(); }
    std::uint8_t u8() { return empty() ? 0 : bytes_[at_++]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
    assets::Bytes bytes(std::size_t count) {
        const assets::Bytes run = bytes_.subspan(at_, std::min(count, bytes_.size() - at_));
        at_ += run.size();
        return run;
    }
    assets::Bytes rest() { return bytes(bytes_.size()); }

private:
    assets::Bytes bytes_;
    std::size_t at_ = 0;
};

// A resource table read from the input, one row after another until it runs
// out: u16 type (any value, not only the named ones), u16 id, u16 language,
// u16 length, then that many bytes. The rows point into the input.
inline std::vector<assets::Resource> read_table(FuzzInput& input, std::size_t max_rows = 16) {
    std::vector<assets::Resource> table;
    while (!input.empty() && table.size() < max_rows) {
        assets::Resource row{};
        row.type = static_cast<assets::ResourceType>(input.u16());
        row.id = input.u16();
        row.language = input.u16();
        row.bytes = input.bytes(input.u16());
        table.push_back(row);
    }
    return table;
}

inline std::uint32_t le(assets::Bytes bytes, std::size_t at, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

}  // namespace kelmoth::fuzz
