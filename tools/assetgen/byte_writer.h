// Little-endian byte appending for the file formats we write.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelmoth::assetgen {

// Collects bytes in one growing buffer. The 16- and 32-bit writers split a value down to u8, low
// byte first, so the output does not depend on the host's byte order: u32(0x01020304) appends 04
// 03 02 01.
class ByteWriter {
public:
    void u8(std::uint32_t v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) { u8(v); u8(v >> 8U); }
    void u32(std::uint32_t v) { u16(v); u16(v >> 16U); }
    void i16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xFFFFU); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void tag(std::string_view four) { for (char c : four) u8(static_cast<std::uint8_t>(c)); }
    void append(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // Counts from the start of the buffer, and `alignment` must not be 0.
    void pad_to(std::size_t alignment) { while (bytes_.size() % alignment != 0) u8(0); }
    // Overwrites a 16-bit field written earlier.
    void patch_u16(std::size_t at, std::uint32_t v) {
        // Both bytes must already be in the buffer, as patching never grows it.
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8U);
    }
    // Overwrites a 32-bit field written earlier.
    void patch_u32(std::size_t at, std::uint32_t v) { patch_u16(at, v); patch_u16(at + 2, v >> 16U); }

    std::size_t size() const { return bytes_.size(); }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace kelmoth::assetgen
