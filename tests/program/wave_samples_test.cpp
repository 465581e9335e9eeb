/*
 * Checks the decoding of WAVE forms to 16-bit samples, on PCM forms built here byte by byte and on
 * the program's own ADPCM clips. The put helpers append to a byte vector and pcm_form joins their
 * chunks into a whole form, while clip trims a resource to its form. What cannot be decoded must
 * give an empty result, but a cut last frame or block loses only what is not whole.
 */
#include "program/wave_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "program/riff_form.h"

namespace kelmoth {
namespace {

std::vector<std::uint8_t> clip(int id) {
    const assets::Resource* found = assets::find_resource(assets::ResourceType::Custom, id);
    std::vector<std::uint8_t> bytes(found->bytes.begin(), found->bytes.end());
    bytes.resize(riff_form_size(bytes.data(), bytes.size()));
    return bytes;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    // Numbers go low byte first: 8000 = 0x1F40 is written as 40 1F.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put_chunk(std::vector<std::uint8_t>& out, const char* name, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), name, name + 4);
    // The length leaves out the pad byte added below: "LIST" says 3 but takes 4, and a reader must
    // skip the pad to find "fmt ".
    put32(out, static_cast<unsigned>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

// A PCM form: `channels` channels of `bits` bits at 8000 frames a second.
std::vector<std::uint8_t> pcm_form(int channels, int bits, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> fmt;
    put16(fmt, 1);
    put16(fmt, static_cast<unsigned>(channels));
    put32(fmt, 8000);
    put32(fmt, static_cast<unsigned>(8000 * channels * bits / 8));
    put16(fmt, static_cast<unsigned>(channels * bits / 8));
    put16(fmt, static_cast<unsigned>(bits));
    std::vector<std::uint8_t> form = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    put_chunk(form, "LIST", {'o', 'd', 'd'});  // a chunk read past, padded to an even length
    put_chunk(form, "fmt ", fmt);
    put_chunk(form, "data", data);
    // The form's length, left at zero until now, counts all that follows its first 8 bytes.
    const unsigned length = static_cast<unsigned>(form.size() - 8);
    std::memcpy(form.data() + 4, &length, 4);
    return form;
}

TEST(WaveSamples, PcmOfEightAndSixteenBits) {
    // 8-bit PCM is unsigned about 128: (0 - 128) * 256 = -32768 and (255 - 128) * 256 = 32512.
    const WaveSamples eight = wave_samples(pcm_form(1, 8, {0, 128, 255}).data(), pcm_form(1, 8, {0, 128, 255}).size());
    EXPECT_EQ(eight.samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
    EXPECT_EQ(eight.channels, 1);
    EXPECT_EQ(eight.rate, 8000);
    // 0x8001 is -32767 and 0x7FFF is 32767, one stereo frame; 34 12 00 is three of the next
    // frame's four bytes.
    const std::vector<std::uint8_t> sixteen = pcm_form(2, 16, {0x01, 0x80, 0xFF, 0x7F, 0x34, 0x12, 0x00});
    EXPECT_EQ(wave_samples(sixteen.data(), sixteen.size()).samples, (std::vector<std::int16_t>{-32767, 32767}))
        << "a frame cut short is left out";
}

TEST(WaveSamples, NothingFromWhatIsNotSoundReadHere) {
    const std::vector<std::uint8_t> form = clip(101);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // 30 bytes end 10 bytes into the 50-byte fmt chunk; 70 end right after it.
    std::vector<Case> cases = {
        {"a form cut inside its format", {form.begin(), form.begin() + 30}},
        {"no data chunk", {form.begin(), form.begin() + 12 + 8 + 50}},
        {"24-bit PCM", pcm_form(1, 24, {1, 2, 3})},
        {"three channels", pcm_form(3, 8, {1, 2, 3})},
    };
    Case bad_predictor{"a block naming a predictor the table lacks", form};
    const std::size_t data = 12 + 8 + 50 + 8;  // the clips' fmt chunk holds 50 bytes
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&form[data - 8]), 4), "data");
    bad_predictor.bytes[data] = 7;
    cases.push_back(bad_predictor);
    for (const Case& c : cases) EXPECT_TRUE(wave_samples(c.bytes.data(), c.bytes.size()).empty()) << c.what;
    EXPECT_TRUE(wave_samples(nullptr, 100).empty());
}

TEST(WaveSamples, ALastAdpcmBlockCutShortGivesItsWholeFrames) {
    std::vector<std::uint8_t> form = clip(102);
    const WaveSamples whole = wave_samples(form.data(), form.size());
    // 101 bytes fewer in the data (the last chunk): 202 nibbles, 101 frames.
    const std::size_t data = 12 + 8 + 50 + 8;
    const std::uint32_t length = form[data - 4] | form[data - 3] << 8 | form[data - 2] << 16;
    // The data chunk must be last, or cutting the form's end would not cut its samples.
    ASSERT_EQ(data + length, form.size());
    form.resize(form.size() - 101);
    // Only the data chunk's length is rewritten. The RIFF length still counts the 101 dropped
    // bytes, and the samples must come all the same.
    const std::uint32_t cut_length = length - 101;
    std::memcpy(&form[data - 4], &cut_length, 4);
    const WaveSamples cut = wave_samples(form.data(), form.size());
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(whole.samples.size() - cut.samples.size(), 2u * 101);
    EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.samples.begin()));
}

}  // namespace
}  // namespace kelmoth
