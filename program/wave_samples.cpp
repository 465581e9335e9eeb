/*
 * Turns a WAVE form in memory into 16-bit samples, channels interleaved, from 8- or 16-bit PCM or
 * Microsoft ADPCM. wave_samples finds the format and data chunks, format_of checks and unpacks the
 * first, and its tag picks the reader for the second. The readers append to one vector, and
 * leaving it empty is how they report failure. Each ADPCM block restarts the decoder from its own
 * header, so no state passes between blocks.
 */
#include "program/wave_samples.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace kelmoth {

namespace {

constexpr int kPcm = 1;
constexpr int kMicrosoftAdpcm = 2;

// Little-endian reads within a block of bytes; out of range reads nothing.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }
    // Subtracts instead of adding, so a huge count cannot wrap round and pass. The reads and slice
    // below do no check of their own: ask here first.
    bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8); }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    Bytes slice(std::size_t at, std::size_t count) const { return {data_ + at, count}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A chunk of the form by its four-letter name (the first one).
std::optional<Bytes> chunk(const Bytes& form, std::string_view name) {
    for (std::size_t at = 12; form.has(at, 8);) {
        const std::size_t length = form.u32(at + 4);
        // A chunk that runs past the form ends the search, even when it is not the one wanted.
        if (!form.has(at + 8, length)) return std::nullopt;
        if (std::memcmp(form.data() + at, name.data(), 4) == 0) return form.slice(at + 8, length);
        at += 8 + length + (length & 1);  // chunks start on even bytes
    }
    return std::nullopt;
}

struct Format {
    int tag = 0;
    int channels = 0;
    int rate = 0;
    std::size_t block = 0;
    int bits = 0;
    // ADPCM: the frames a block holds and the predictors' coefficient pairs.
    std::size_t block_frames = 0;
    std::vector<std::array<int, 2>> coefficients;
};

std::optional<Format> format_of(const Bytes& fmt) {
    if (!fmt.has(0, 16)) return std::nullopt;
    Format format;
    format.tag = fmt.u16(0);
    format.channels = fmt.u16(2);
    format.rate = static_cast<int>(fmt.u32(4));
    format.block = fmt.u16(12);
    format.bits = fmt.u16(14);
    // A rate above 2147483647 turns negative in the cast to int and is refused here too.
    if (format.channels < 1 || format.channels > 2 || format.rate <= 0 || format.block == 0) return std::nullopt;
    if (format.tag == kMicrosoftAdpcm) {
        if (!fmt.has(16, 6) || format.bits != 4) return std::nullopt;
        format.block_frames = fmt.u16(18);
        const std::size_t count = fmt.u16(20);
        // Pairs take 4 bytes each from byte 22: 7 of them need a chunk of at least 50.
        if (count == 0 || !fmt.has(22, count * 4)) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) format.coefficients.push_back({fmt.s16(22 + 4 * i), fmt.s16(24 + 4 * i)});
    }
    return format;
}

void read_pcm(const Format& format, const Bytes& data, std::vector<std::int16_t>& out) {
    if (format.bits == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (std::size_t i = 0; i < data.size(); ++i) out.push_back(static_cast<std::int16_t>((data.data()[i] - 128) * 256));
    } else if (format.bits == 16) {
        for (std::size_t at = 0; at + 1 < data.size(); at += 2) out.push_back(data.s16(at));
    }
    // Drops a last frame cut short: 5 stereo samples become 4.
    out.resize(out.size() - out.size() % static_cast<std::size_t>(format.channels));
}

// One channel's decoder state within an ADPCM block.
struct AdpcmChannel {
    int coefficient1 = 0, coefficient2 = 0;
    int delta = 0;
    int sample1 = 0, sample2 = 0;

    std::int16_t next(int nibble) {
        static constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                                768, 614, 512, 409, 307, 230, 230, 230};
        const int signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
        // Coefficients are in 256ths. With samples 100 and 50, coefficients 512 and -256, delta 16
        // and nibble 15 (-1), the result is 150 - 16 = 134.
        const int predicted = (sample1 * coefficient1 + sample2 * coefficient2) / 256 + signed_nibble * delta;
        const int sample = std::clamp(predicted, -32768, 32767);
        sample2 = sample1;
        sample1 = sample;
        // Indexed by the raw nibble: 8, the largest step down, triples delta (768 / 256), while
        // small steps shrink it, to no less than 16 so that it can grow again.
        delta = std::max(16, kAdaptation[nibble] * delta / 256);
        return static_cast<std::int16_t>(sample);
    }
};

// Decodes one block (`block` bytes, perhaps fewer at the end of the data).
bool read_adpcm_block(const Format& format, const Bytes& block, std::vector<std::int16_t>& out) {
    const std::size_t channels = static_cast<std::size_t>(format.channels);
    const std::size_t header = 7 * channels;
    if (block.size() < header) return true;  // no whole frame in it
    std::array<AdpcmChannel, 2> state;
    for (std::size_t c = 0; c < channels; ++c) {
        const std::size_t predictor = block.data()[c];
        // A predictor outside the table fails the whole clip, not just this block.
        if (predictor >= format.coefficients.size()) return false;
        state[c].coefficient1 = format.coefficients[predictor][0];
        state[c].coefficient2 = format.coefficients[predictor][1];
        // Each field is stored for both channels before the next: in stereo, deltas at 2 and 4,
        // newer samples at 6 and 8, older at 10 and 12.
        state[c].delta = block.s16(channels + 2 * c);
        state[c].sample1 = block.s16(3 * channels + 2 * c);
        state[c].sample2 = block.s16(5 * channels + 2 * c);
    }
    // The block's first two frames stand in its header, the older first.
    for (std::size_t c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(state[c].sample2));
    for (std::size_t c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(state[c].sample1));
    // Then a nibble a sample, the high one first, channels taking turns.
    const std::size_t nibbles = std::min((block.size() - header) * 2, (format.block_frames - 2) * channels);
    // The header's two frames are already out, so a mono block of 256 bytes and 500 frames takes
    // 249 * 2 = 498 nibbles. Nibbles that fill no whole frame are dropped.
    const std::size_t whole = nibbles - nibbles % channels;
    for (std::size_t n = 0; n < whole; ++n) {
        const std::uint8_t byte = block.data()[header + n / 2];
        out.push_back(state[n % channels].next(n % 2 == 0 ? byte >> 4 : byte & 0x0F));
    }
    return true;
}

void read_adpcm(const Format& format, const Bytes& data, std::vector<std::int16_t>& out) {
    const std::size_t channels = static_cast<std::size_t>(format.channels);
    // Below 2 frames the unsigned block_frames - 2 in read_adpcm_block would wrap to a huge count.
    if (format.block_frames < 2 || format.block < 7 * channels) return;
    for (std::size_t at = 0; at < data.size(); at += format.block) {
        if (!read_adpcm_block(format, data.slice(at, std::min(format.block, data.size() - at)), out)) {
            out.clear();
            return;
        }
    }
}

}  // namespace

WaveSamples wave_samples(const std::uint8_t* form, std::size_t size) {
    WaveSamples wave;
    if (!form || size < 12) return wave;
    const Bytes bytes(form, size);
    const auto fmt = chunk(bytes, "fmt ");
    const auto data = chunk(bytes, "data");
    if (!fmt || !data) return wave;
    const auto format = format_of(*fmt);
    if (!format) return wave;
    if (format->tag == kPcm)
        read_pcm(*format, *data, wave.samples);
    else if (format->tag == kMicrosoftAdpcm)
        read_adpcm(*format, *data, wave.samples);
    // Channels and rate are set only alongside samples.
    if (!wave.samples.empty()) {
        wave.channels = format->channels;
        wave.rate = format->rate;
    }
    return wave;
}

}  // namespace kelmoth
