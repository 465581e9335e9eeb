/*
 * Turns 16-bit stereo samples into a Microsoft ADPCM wave file, and turns such a file back into
 * samples through the program's own decoder. The clip is cut into blocks that each restart from
 * their own header, so no state passes from one to the next. Within a block the two channels are
 * encoded apart, each by running whole trial encodes and keeping the one with the least squared
 * error, and are then interleaved. A trial advances the same state a decoder would hold, so each
 * prediction builds on decoded samples rather than on the originals.
 */
#include "tools/assetgen/ms_adpcm.h"

#include "tools/assetgen/byte_writer.h"

#include "program/wave_samples.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace kelmoth::assetgen {
namespace {

// Weights, in 256ths, of the newest and the second newest sample. The pair {512, -256} continues a
// straight line: after 90 and 100 it predicts 2 * 100 - 90 = 110. Block headers store a position
// in this table, so its order is part of the format.
constexpr std::array<std::array<int, 2>, 7> kCoefficients{
    {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};
// Step multipliers in 256ths, indexed by the raw nibble: small corrections (0 to 3 and 13 to 15)
// shrink the step to about 0.9, while nibble 8, which means -8, triples it.
constexpr std::array<int, 16> kAdaptation{230, 230, 230, 230, 307, 409, 512, 614,
                                          768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kMinDelta = 16;
// Decoders clamp the step at different heights (65535, INT_MAX/768, ...);
// below this every decoder agrees.
constexpr int kMaxDelta = 32767;
// 18 bytes up to and including the extra size field, then the 32 extra bytes.
constexpr std::uint32_t kFmtChunkSize = 50;

// The decoder's state for one channel; the encoder runs the very same steps.
struct ChannelState {
    int coefficient = 0;
    int delta = kMinDelta;
    int sample1 = 0;  // newest
    int sample2 = 0;

    int predict() const {
        // Integer division truncates toward zero, as the common decoders do.
        return (sample1 * kCoefficients[static_cast<std::size_t>(coefficient)][0] +
                sample2 * kCoefficients[static_cast<std::size_t>(coefficient)][1]) /
               256;
    }
    // Decodes one nibble and moves the state on. The sample uses the old step; the adapted one
    // serves the next nibble. With a prediction of 100 and a step of 16, nibble 15 means -1 and
    // gives 84; the step would fall to 14 and is held at 16.
    int apply(int nibble) {
        const int signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
        const int sample = std::clamp(predict() + signed_nibble * delta, -32768, 32767);
        delta = std::max(kMinDelta, delta * kAdaptation[static_cast<std::size_t>(nibble)] / 256);
        sample2 = sample1;
        sample1 = sample;
        return sample;
    }
};

int best_nibble(const ChannelState& state, int target) {
    const int error = target - state.predict();
    // Rounds to the nearest whole number of steps: an error of -40 at step 16 gives (80 + 16) / 32
    // = 3, so q is -3 and the nibble 13.
    const int rounded = (std::abs(error) * 2 + state.delta) / (2 * state.delta);
    const int q = std::clamp(error < 0 ? -rounded : rounded, -8, 7);
    int nibble = q & 0xF;
    // Keep the step where every decoder agrees.
    while (state.delta * kAdaptation[static_cast<std::size_t>(nibble)] / 256 > kMaxDelta) {
        // Halving moves towards the multiplier 230, which shrinks the step, so the loop ends for
        // any step up to kMaxDelta. At step 20000, nibble 7 would lead to 47968; it becomes 3,
        // which leads to 17968.
        nibble = ((nibble >= 8 ? nibble - 16 : nibble) / 2) & 0xF;
    }
    return nibble;
}

struct ChannelBlock {
    ChannelState start;
    std::vector<std::uint8_t> nibbles;
    double squared_error = 0.0;
};

ChannelBlock encode_with(std::span<const std::int16_t> s, int coefficient, int delta) {
    ChannelBlock block;
    // The first two samples are kept exactly, as the header's newest and older sample, so `s` must
    // hold at least two.
    block.start = {coefficient, delta, s[1], s[0]};
    ChannelState state = block.start;
    for (std::size_t i = 2; i < s.size(); ++i) {
        const int nibble = best_nibble(state, s[i]);
        // apply also advances the state, so it must run once per sample, after the nibble has been
        // chosen.
        const double e = static_cast<double>(s[i] - state.apply(nibble));
        block.squared_error += e * e;
        block.nibbles.push_back(static_cast<std::uint8_t>(nibble));
    }
    return block;
}

// Tries every predictor and a ladder of starting steps; keeps the closest.
ChannelBlock encode_channel_block(std::span<const std::int16_t> s) {
    ChannelBlock best;
    // Infinity lets the first candidate win; on a tie the earlier one stays, with the lower
    // predictor and then the smaller step.
    best.squared_error = std::numeric_limits<double>::infinity();
    for (int coefficient = 0; coefficient < 7; ++coefficient) {
        for (int delta = kMinDelta; delta <= 4096; delta *= 2) {
            ChannelBlock candidate = encode_with(s, coefficient, delta);
            if (candidate.squared_error < best.squared_error) best = std::move(candidate);
        }
    }
    return best;
}

void put_fmt_chunk(ByteWriter& out) {
    out.tag("fmt ");
    out.u32(kFmtChunkSize);
    out.u16(2);  // Microsoft ADPCM
    out.u16(kAdpcmChannels);
    out.u32(kWaveSampleRate);
    // Average bytes per second: 22050 * 1024 / 1012, cut to 22311.
    out.u32(static_cast<std::uint32_t>(kWaveSampleRate * kAdpcmBlockAlign / kAdpcmSamplesPerBlock));
    out.u16(kAdpcmBlockAlign);
    out.u16(4);
    // Two bytes for the frames per block, two for the number of pairs, and 7 * 4 for the pairs.
    out.u16(32);  // extra bytes
    out.u16(kAdpcmSamplesPerBlock);
    out.u16(static_cast<std::uint32_t>(kCoefficients.size()));
    for (const auto& pair : kCoefficients) {
        out.i16(pair[0]);
        out.i16(pair[1]);
    }
}

void put_block(ByteWriter& out, const StereoPcm& pcm, std::size_t first, std::size_t frames) {
    const std::span<const std::int16_t> left(pcm.left.data() + first, frames);
    const std::span<const std::int16_t> right(pcm.right.data() + first, frames);
    const ChannelBlock l = encode_channel_block(left);
    const ChannelBlock r = encode_channel_block(right);
    out.u8(static_cast<std::uint32_t>(l.start.coefficient));
    out.u8(static_cast<std::uint32_t>(r.start.coefficient));
    out.i16(l.start.delta);
    out.i16(r.start.delta);
    out.i16(l.start.sample1);
    out.i16(r.start.sample1);
    out.i16(l.start.sample2);
    out.i16(r.start.sample2);
    // One byte holds one frame, the left channel in the high four bits.
    for (std::size_t i = 0; i < l.nibbles.size(); ++i) out.u8(static_cast<std::uint32_t>(l.nibbles[i] << 4U | r.nibbles[i]));
}


}  // namespace

std::vector<std::uint8_t> ms_adpcm_wave_file(const StereoPcm& pcm, std::span<const std::uint8_t> trailing) {
    const std::size_t frames = pcm.left.size();
    if (pcm.right.size() != frames) throw std::invalid_argument("channels differ in length");
    ByteWriter data;
    for (std::size_t first = 0; first < frames; first += kAdpcmSamplesPerBlock) {
        const std::size_t n = std::min<std::size_t>(kAdpcmSamplesPerBlock, frames - first);
        // A header takes two frames, so a clip that leaves one over, such as 1013 frames, is
        // refused; an empty clip writes an empty data chunk.
        if (n < 2) throw std::invalid_argument("a block needs two frames");
        put_block(data, pcm, first, n);
    }

    ByteWriter out;
    out.tag("RIFF");
    // Counts "WAVE" and both chunks with their 8-byte headers, but not `trailing`.
    out.u32(static_cast<std::uint32_t>(4 + 8 + kFmtChunkSize + 8 + data.size()));
    out.tag("WAVE");
    put_fmt_chunk(out);
    out.tag("data");
    out.u32(static_cast<std::uint32_t>(data.size()));
    out.append(data.bytes());
    out.append(trailing);
    return out.take();
}

StereoPcm decode_ms_adpcm_wave(std::span<const std::uint8_t> file) {
    const WaveSamples wave = wave_samples(file.data(), file.size());  // the web page's decoder
    StereoPcm pcm;
    // Samples come interleaved, left first; a last one without a partner is dropped.
    for (std::size_t i = 0; i + 1 < wave.samples.size(); i += 2) {
        pcm.left.push_back(wave.samples[i]);
        pcm.right.push_back(wave.samples[i + 1]);
    }
    return pcm;
}

}  // namespace kelmoth::assetgen
