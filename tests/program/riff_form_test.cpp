/*
 * Checks the size riff_form_size gives for a block of bytes: the RIFF form's own length without
 * what trails it, or 0 when the block is null, cut short or not WAVE.
 */
#include "program/riff_form.h"

#include <gtest/gtest.h>

#include <vector>

#include "assets/resources.h"

namespace kelmoth {
namespace {

std::vector<std::uint8_t> start_sound() {
    const assets::Resource* clip = assets::find_resource(assets::ResourceType::Custom, 101);
    return {clip->bytes.begin(), clip->bytes.end()};
}

TEST(RiffForm, IsTheFormAloneAndOnlyWhenItFits) {
    const std::vector<std::uint8_t> clip = start_sound();
    EXPECT_EQ(riff_form_size(clip.data(), clip.size()), 42446u) << "the 18 trailing bytes are not sound";
    EXPECT_EQ(riff_form_size(clip.data(), 42446), 42446u);
    EXPECT_EQ(riff_form_size(clip.data(), 42445), 0u) << "a form cut short";
    EXPECT_EQ(riff_form_size(clip.data(), 11), 0u);
    EXPECT_EQ(riff_form_size(nullptr, 100), 0u);
    std::vector<std::uint8_t> not_wave = clip;
    not_wave[8] = 'X';
    EXPECT_EQ(riff_form_size(not_wave.data(), not_wave.size()), 0u);
    std::vector<std::uint8_t> huge = clip;
    // The length becomes 0xFFFFFFFF; adding the 8 header bytes in 32 bits would wrap to 7 and seem
    // to fit.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    EXPECT_EQ(riff_form_size(huge.data(), huge.size()), 0u) << "a length past the block";
}

}  // namespace
}  // namespace kelmoth
