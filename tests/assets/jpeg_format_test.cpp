// The background's JPEG stream: baseline JFIF 1.01 at 72 dpi, 4:2:0, the
// quality-90 tables of the IJG scale, the standard Huffman tables, and no
// segment beyond those.
#include "assets/resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace kelmoth::assets {
namespace {

// The body is a view into the JPEG's own bytes, not a copy. The scan check below depends on this,
// as it subtracts the stream's start from the body's end to find where the coded data begins.
struct Segment {
    std::uint8_t marker;
    Bytes body;  // after the length field
};

// The segments before the entropy-coded scan, SOS included.
std::vector<Segment> header_segments(Bytes jpeg) {
    std::vector<Segment> segments;
    // Skips the two-byte SOI, which has no length field.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        // The length is big-endian and counts its own two bytes but not the two of the marker. A
        // length of 67 therefore gives a body of 65 bytes and puts the next segment 69 bytes on.
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        segments.push_back({marker, jpeg.subspan(at + 4, length - 2)});
        // Coded data follows SOS with no length fields, so walking on from here would misread it
        // as segments.
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return segments;
}

// Entry i is the row-major index of the i-th coefficient in zigzag order: the third entry, 8, is
// row 1, column 0.
constexpr std::array<int, 64> kZigzag{0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// Both base tables are in row-major order, while a DQT segment stores its values in zigzag order.
constexpr std::array<int, 64> kBaseLuminance{16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                             14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                             18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                             49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kBaseChrominance{17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                               24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                               99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                               99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Quality 90 on the IJG scale scales the base tables by 20 %.
std::vector<std::uint8_t> quality_90(const std::array<int, 64>& base) {
    // Walks the base table in zigzag order, so the result can be compared directly with a
    // segment's bytes. For luminance it starts with the entries 16, 11 and 12, which become 3, 2
    // and 2.
    std::vector<std::uint8_t> zigzag;
    for (int natural : kZigzag) {
        // Adding 50 before dividing by 100 rounds to the nearest integer: 16 gives 370 / 100 = 3
        // and 99 gives 2030 / 100 = 20.
        zigzag.push_back(static_cast<std::uint8_t>(std::max(1, (base[static_cast<std::size_t>(natural)] * 20 + 50) / 100)));
    }
    return zigzag;
}

TEST(BackgroundJpeg, HoldsOnlyTheBaselineSegmentsInOrder) {
    const Bytes jpeg = background_picture();
    ASSERT_GE(jpeg.size(), 4U);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    std::vector<int> markers;
    for (const Segment& s : header_segments(jpeg)) markers.push_back(s.marker);
    // APP0, two DQT, SOF0, four DHT, SOS: no restart interval, comment or metadata.
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    // After the scan's header only coded data follows: every 0xFF in it is a
    // stuffed byte, up to the closing EOI, so no marker hides behind the scan.
    const Segment scan = header_segments(jpeg).back();
    const auto data_begin = static_cast<std::size_t>(scan.body.data() + scan.body.size() - jpeg.data());
    // The bound leaves out the closing EOI, whose 0xFF is not stuffed. The byte after the last one
    // examined is still readable, as it is the EOI's own 0xFF.
    for (std::size_t at = data_begin; at + 2 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF) {
            EXPECT_EQ(jpeg[at + 1], 0x00) << "marker 0xFF" << std::hex << int{jpeg[at + 1]} << " in the scan";
        }
    }
    EXPECT_EQ(jpeg.size(), 46'684U);
}

TEST(BackgroundJpeg, JfifHeaderIsVersion101At72DotsPerInch) {
    const Segment app0 = header_segments(background_picture()).at(0);
    const std::vector<std::uint8_t> expected{'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(app0.body.begin(), app0.body.end()), expected);
}

TEST(BackgroundJpeg, FrameIsBaseline800By600With420Chroma) {
    // The frame header comes fourth, after APP0 and the two DQT segments; at() throws if the walk
    // found fewer.
    const Segment sof = header_segments(background_picture()).at(3);
    // Height comes before width: 0x0258 is 600 and 0x0320 is 800. Sampling 0x22 for the first
    // component against 0x11 for the other two halves the chroma both across and down.
    const std::vector<std::uint8_t> expected{8, 0x02, 0x58, 0x03, 0x20, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    EXPECT_EQ(std::vector<std::uint8_t>(sof.body.begin(), sof.body.end()), expected);
}

TEST(BackgroundJpeg, QuantisationTablesAreQuality90) {
    const auto segments = header_segments(background_picture());
    for (int table = 0; table < 2; ++table) {
        const Bytes body = segments.at(static_cast<std::size_t>(1 + table)).body;
        ASSERT_EQ(body.size(), 65U);
        // The high four bits give the precision and the low four the table id, so a plain 0 or 1
        // also proves 8-bit entries.
        EXPECT_EQ(body[0], table) << "8-bit table " << table;
        EXPECT_EQ(std::vector<std::uint8_t>(body.begin() + 1, body.end()),
                  quality_90(table == 0 ? kBaseLuminance : kBaseChrominance))
            << "table " << table;
    }
}

TEST(BackgroundJpeg, HuffmanTablesAreTheStandardOnes) {
    // Class and id, then the standard count of codes of each length.
    const std::map<int, std::vector<std::uint8_t>> standard{
        {0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {0x10, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d}},
        {0x01, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {0x11, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}}};
    int seen = 0;
    for (const Segment& s : header_segments(background_picture())) {
        if (s.marker != 0xC4) continue;
        ++seen;
        // One class and id byte plus sixteen counts must be there before they are read below.
        ASSERT_GE(s.body.size(), 17U);
        const auto it = standard.find(s.body[0]);
        ASSERT_NE(it, standard.end()) << "table class/id " << int{s.body[0]};
        EXPECT_EQ(std::vector<std::uint8_t>(s.body.begin() + 1, s.body.begin() + 17), it->second)
            << "table class/id " << int{s.body[0]};
        // The counts add up to the number of symbols stored after them. Table 0x00 has 12 codes,
        // so its body must be 17 + 12 = 29 bytes long.
        int codes = 0;
        for (std::uint8_t n : it->second) codes += n;
        EXPECT_EQ(s.body.size(), 17U + static_cast<std::size_t>(codes));
    }
    // The loop passes over other segments, so without this count a stream with no Huffman table at
    // all would pass.
    EXPECT_EQ(seen, 4);
}

}  // namespace
}  // namespace kelmoth::assets
