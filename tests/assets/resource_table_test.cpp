// The resource table: its rows, the icon groups put together into icon files
// (and the rejection of malformed ones), the cursor hot spot and the version
// record.
#include "assets/resources.h"
#include "tests/assets/dib_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace kelmoth::assets {
namespace {

using testing::le;

// What the test expects of a table row, with the size in place of the bytes themselves.
struct Row {
    ResourceType type;
    std::uint16_t id;
    std::uint16_t language;
    std::size_t size;
};

// Labels a row in failure messages. A type that is not in the map makes at() throw, so a new
// resource type needs a name here before it can appear among the expected rows.
std::string describe(ResourceType type, std::uint16_t id) {
    static const std::map<ResourceType, std::string> names{{ResourceType::Custom, "CUSTOM"},
                                                          {ResourceType::Icon, "icon"},
                                                          {ResourceType::IconGroup, "icon group"},
                                                          {ResourceType::Version, "version"}};
    return names.at(type) + " " + std::to_string(id);
}

TEST(ResourceTable, HoldsExactlyTheRowsInOrder) {
    const std::array<Row, 9> expected{{{ResourceType::Custom, 101, kLanguageItalian, 42464},
                                       {ResourceType::Custom, 102, kLanguageItalian, 17768},
                                       {ResourceType::IconGroup, 101, kLanguageItalian, 36},
                                       {ResourceType::Icon, 1, kLanguageItalian, 744},
                                       {ResourceType::Icon, 2, kLanguageItalian, 296},
                                       {ResourceType::IconGroup, 1, kLanguageNeutral, 36},
                                       {ResourceType::Icon, 30001, kLanguageNeutral, 744},
                                       {ResourceType::Icon, 30002, kLanguageNeutral, 296},
                                       {ResourceType::Version, 1, kLanguageItalian, 788}}};
    const auto table = resource_table();
    // Stops the test on a mismatch, since the loop indexes the table by the expected rows.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& e = expected[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + describe(e.type, e.id));
        EXPECT_EQ(table[i].type, e.type);
        EXPECT_EQ(table[i].id, e.id);
        EXPECT_EQ(table[i].language, e.language);
        EXPECT_EQ(table[i].bytes.size(), e.size);
        // Compares addresses, not contents: the lookup must return this very row. Two rows with
        // the same type and id would fail here, as one lookup cannot return both.
        EXPECT_EQ(find_resource(e.type, e.id), &table[i]);
    }
    // The misses show that type and id must match together: 101 exists as a custom resource and as
    // a group but not as an icon, and 2 is an icon but not a group.
    EXPECT_EQ(find_resource(ResourceType::Custom, 103), nullptr);
    EXPECT_EQ(find_resource(ResourceType::Icon, 101), nullptr);
    EXPECT_EQ(find_resource(ResourceType::IconGroup, 2), nullptr);
}

TEST(ResourceTable, IconImagesArePixelForPixelTheMoonPicturesImages) {
    const Bytes moon = moon_picture();
    // Pairs each icon id with its directory entry in the moon file. The images of both groups
    // repeat the same two entries.
    const std::array<std::pair<std::uint16_t, int>, 4> images{{{1, 0}, {2, 1}, {30001, 0}, {30002, 1}}};
    for (const auto& [id, entry] : images) {
        const Resource* r = find_resource(ResourceType::Icon, id);
        ASSERT_NE(r, nullptr) << "icon " << id;
        const Bytes in_file = testing::palette_image(moon, entry).dib;
        EXPECT_TRUE(std::equal(r->bytes.begin(), r->bytes.end(), in_file.begin(), in_file.end())) << "icon " << id;
    }
}

TEST(IconFromGroup, BothGroupsGiveBackTheMoonPictureByteForByte) {
    const Bytes moon = moon_picture();
    for (std::uint16_t group : {101, 1}) {
        const auto file = icon_file_from_group(group);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), moon.begin(), moon.end())) << "group " << group;
    }
    // An empty result means failure. No resource has the id 999, while 2 belongs to an icon only.
    EXPECT_TRUE(icon_file_from_group(999).empty());
    EXPECT_TRUE(icon_file_from_group(2).empty());
}

// A named edit that damages a valid group in place; it may also change the group's length.
struct Malformation {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

TEST(IconFromGroup, RejectsEveryMalformedGroup) {
    const Bytes good = find_resource(ResourceType::IconGroup, 101)->bytes;
    // The untouched group must pass through the same overload first, otherwise the rejections
    // below would prove nothing about the edits.
    ASSERT_FALSE(icon_file_from_group(good, resource_table()).empty());
    // The inner lambda captures by value because it outlives the call that makes it.
    const auto set = [](std::size_t at, std::uint8_t v) { return [=](std::vector<std::uint8_t>& g) { g[at] = v; }; };
    // A group is a 6-byte header with the type at 2 and the count at 4, then 14-byte entries from
    // offsets 6 and 20, then two bytes of padding: 6 + 2 * 14 + 2 = 36. In the first entry the
    // width is at 6, the bit count at 12, the size at 14 and the image id at 18. The size 744 is
    // 0x02E8, so writing 0xE9 at 14 makes it 745.
    const std::array<Malformation, 12> cases{{
        {"reserved field set", set(0, 1)},
        {"cursor type", set(2, 2)},
        {"no images", set(4, 0)},
        {"more images than entries", set(4, 3)},
        {"one image but two entries' bytes", set(4, 1)},
        {"padding not zero", set(35, 7)},
        {"extra bytes", [](auto& g) { g.insert(g.end(), {0, 0, 0, 0}); }},
        {"image size differs", set(14, 0xE9)},
        {"unknown image id", set(18, 9)},
        {"width differs from the image", set(6, 16)},
        {"bit count differs from the image", set(12, 8)},
        {"names a group's id, not an image's", [](auto& g) { g[18] = 101; g[19] = 0; }},
    }};
    for (const Malformation& m : cases) {
        // Each case starts from a fresh copy, so the edits do not add up.
        std::vector<std::uint8_t> group(good.begin(), good.end());
        m.apply(group);
        EXPECT_TRUE(icon_file_from_group(group, resource_table()).empty()) << m.what;
    }
    // Tries every shorter length, from no bytes at all to one missing byte. At 34 bytes both
    // entries are complete and just the padding is gone, which must still be refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_TRUE(icon_file_from_group(good.first(n), resource_table()).empty()) << "truncated to " << n;
    }
}

TEST(IconFromGroup, RejectsImagesThatAreNotWhatTheGroupSays) {
    const Bytes group = find_resource(ResourceType::IconGroup, 101)->bytes;
    const Bytes large = find_resource(ResourceType::Icon, 1)->bytes;
    const Bytes small = find_resource(ResourceType::Icon, 2)->bytes;
    // The large image truncated, and the small one in the large one's place.
    const std::array<std::array<Resource, 2>, 2> tables{{
        {{{ResourceType::Icon, 1, kLanguageItalian, large.first(30)}, {ResourceType::Icon, 2, kLanguageItalian, small}}},
        {{{ResourceType::Icon, 1, kLanguageItalian, small}, {ResourceType::Icon, 2, kLanguageItalian, small}}},
    }};
    // The group gives icon 1 a size of 744 bytes, but the tables hold 30 and 296 for it. Icon 2 is
    // intact in both, so one wrong image is enough to refuse the whole file.
    for (const auto& table : tables) EXPECT_TRUE(icon_file_from_group(group, table).empty());
}

// Random damage to a group's or a cursor's bytes never reads out of bounds
// (the sanitizer build checks that), and whatever icon file still comes out
// is whole: its directory accounts for every byte.
TEST(IconFromGroup, SurvivesRandomDamage) {
    const Bytes good_group = find_resource(ResourceType::IconGroup, 101)->bytes;
    const Bytes hand = hand_pointer();
    // The fixed seed makes each run do the same damage, so a reported round can be repeated. It
    // must not be zero, because the shifts and XORs below would then yield zero forever.
    std::uint32_t state = 12345;
    const auto next = [&] {
        state ^= state << 13U;
        state ^= state >> 17U;
        state ^= state << 5U;
        return state;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> group(good_group.begin(), good_group.end());
        std::vector<std::uint8_t> cursor(hand.begin(), hand.end());
        // One to three hits a round. A hit may write the value already there, so some groups can
        // remain valid.
        const int hits = 1 + static_cast<int>(next() % 3);
        for (int h = 0; h < hits; ++h) {
            group[next() % group.size()] = static_cast<std::uint8_t>(next());
            // Damage stays within the first 22 bytes, the 6-byte header and one 16-byte directory
            // entry, where the hot spot and the image's size and offset are stored.
            cursor[next() % 22] = static_cast<std::uint8_t>(next());
        }
        // About half the rounds keep the length; the others take one from 0 to 43 bytes, cutting
        // the 36-byte group short or extending it with zeros.
        group.resize(next() % 2 == 0 ? group.size() : next() % (group.size() + 8));
        const auto file = icon_file_from_group(group, resource_table());
        if (!file.empty()) {
            const std::size_t count = le(file, 4, 2);
            std::size_t images = 0;
            // Entries in an icon file take 16 bytes, not the group's 14, with the image size at
            // offset 8 of each. Images of 744 and 296 bytes make a file of 6 + 32 + 1040 = 1078.
            for (std::size_t i = 0; i < count; ++i) images += le(file, 6 + 16 * i + 8, 4);
            EXPECT_EQ(file.size(), 6 + 16 * count + images) << "round " << round;
        }
        // Unlike the group, the cursor is never made longer than it was.
        cursor.resize(next() % 2 == 0 ? cursor.size() : next() % (cursor.size() + 1));
        if (const auto hot = cursor_hot_spot(cursor)) {
            EXPECT_GE(cursor.size(), 22U) << "round " << round;
        }
    }
}

TEST(CursorHotSpot, ReadsTheHandsHotSpotAndRejectsOtherBytes) {
    const auto hot = cursor_hot_spot(hand_pointer());
    ASSERT_TRUE(hot.has_value());
    EXPECT_EQ(hot->x, 5);
    EXPECT_EQ(hot->y, 0);

    const Bytes hand = hand_pointer();
    // Returns a changed copy, so each bad cursor differs from the good one in a single byte.
    const auto changed = [&](std::size_t at, std::uint8_t v) {
        std::vector<std::uint8_t> b(hand.begin(), hand.end());
        b[at] = v;
        return b;
    };
    // The directory entry starts at 6, with the image size at 14 and its offset at 18, both
    // little-endian. Writing 1 at 21 therefore adds 16,777,216 to the offset, and 2 at 15 makes
    // the size at least 512. The last case ends one byte short of the full 22.
    const std::array<std::pair<const char*, std::vector<std::uint8_t>>, 6> bad{{
        {"icon, not cursor", changed(2, 1)},
        {"reserved field set", changed(1, 1)},
        {"no images", changed(4, 0)},
        {"image offset past the end", changed(21, 1)},
        {"image size past the end", changed(15, 2)},
        {"header only", std::vector<std::uint8_t>(hand.begin(), hand.begin() + 21)},
    }};
    for (const auto& [what, bytes] : bad) EXPECT_FALSE(cursor_hot_spot(bytes).has_value()) << what;
    // A well-formed icon file is refused too, since its type field is 1 where a cursor has 2.
    EXPECT_FALSE(cursor_hot_spot(moon_picture()).has_value());
    EXPECT_FALSE(cursor_hot_spot({}).has_value());
}

// One node of a VS_VERSIONINFO block.
struct VersionNode {
    std::string key;
    // A view into the record's bytes, so it is valid only as long as they are.
    Bytes value;
    std::vector<VersionNode> children;
};

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) / 4 * 4; }

// Parses the node at offset `at` and, by recursion, those inside it. It takes the whole block with
// an offset rather than a slice, because padding is measured from the start of the block.
VersionNode parse_node(Bytes b, std::size_t at) {
    // Each node opens with three 16-bit fields: its length including children, the length of its
    // value, and whether the value is text.
    const std::size_t length = le(b, at, 2);
    const std::size_t value_length = le(b, at + 2, 2);
    const bool text = le(b, at + 4, 2) == 1;
    VersionNode node;
    std::size_t p = at + 6;
    while (le(b, p, 2) != 0) {
        node.key += static_cast<char>(le(b, p, 2));
        p += 2;
    }
    // Steps over the key's terminating zero, then over the padding before the value.
    p = align4(p + 2);
    // Text values are counted in 16-bit units and binary ones in bytes, so a text count of 5
    // covers 10 bytes.
    const std::size_t value_bytes = text ? 2 * value_length : value_length;
    node.value = b.subspan(p, value_bytes);
    p = align4(p + value_bytes);
    // Whatever is left of the node's length after its value holds its children.
    while (p < at + length) {
        node.children.push_back(parse_node(b, p));
        // A child's length leaves out the padding behind it, so the step is rounded up to reach
        // the next sibling.
        p = align4(p + le(b, p, 2));
    }
    return node;
}

std::string utf16_text(Bytes value) {
    std::string s;
    // Stops at a zero unit or at the end of the value, whichever comes first. The cast keeps plain
    // ASCII intact, which is what the expected strings use.
    for (std::size_t i = 0; i + 1 < value.size() && le(value, i, 2) != 0; i += 2) s += static_cast<char>(le(value, i, 2));
    return s;
}

TEST(VersionRecord, HoldsTheVersionNumbersAndNameEntries) {
    const Bytes bytes = find_resource(ResourceType::Version, 1)->bytes;
    ASSERT_EQ(bytes.size(), 788U);
    const VersionNode root = parse_node(bytes, 0);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    EXPECT_EQ(le(bytes, 0, 2), 788U);
    ASSERT_EQ(root.value.size(), 52U);
    // Signature, file and product version 1.0.0.0, 32-bit Windows, application, no flags.
    EXPECT_EQ(le(root.value, 0, 4), 0xFEEF04BDU);
    // The file version is at 8 and the product version at 16, each as two 32-bit halves. The first
    // half packs major and minor, so 1.0 is 0x00010000; the second holds the remaining two
    // numbers.
    for (std::size_t at : {8, 16}) {
        EXPECT_EQ(le(root.value, at, 4), 0x00010000U);
        EXPECT_EQ(le(root.value, at + 4, 4), 0U);
    }
    EXPECT_EQ(le(root.value, 28, 4), 0U);
    EXPECT_EQ(le(root.value, 32, 4), 4U);
    EXPECT_EQ(le(root.value, 36, 4), 1U);

    ASSERT_EQ(root.children.size(), 2U);
    const VersionNode& string_info = root.children[0];
    EXPECT_EQ(string_info.key, "StringFileInfo");
    ASSERT_EQ(string_info.children.size(), 1U);
    // The key spells language and code page in hexadecimal, the same pair that the Translation
    // value holds as two 16-bit numbers at the end of this test.
    EXPECT_EQ(string_info.children[0].key, "041004B0");
    std::map<std::string, std::string> entries;
    for (const VersionNode& e : string_info.children[0].children) entries[e.key] = utf16_text(e.value);

    const VersionRecord& record = version_record();
    // This array and the next are compared index by index, so they must list the fields in the
    // same order.
    const std::array<std::pair<const char*, std::string_view>, 7> expected{{
        {"ProductName", "Zarvane"}, {"FileDescription", "Zarvane"}, {"Comments", "Zarvane"},
        {"InternalName", "Kelmoth"}, {"OriginalFilename", "Kelmoth.exe"}, {"FileVersion", "1.00"},
        {"ProductVersion", "1.00"},
    }};
    const std::array<std::string_view, 7> in_record{record.product_name, record.file_description, record.comments,
                                                    record.internal_name, record.original_filename,
                                                    record.file_version_text, record.product_version_text};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Indexing the map with a missing key yields an empty string, so an absent entry shows up
        // as a mismatch and not as a crash.
        EXPECT_EQ(entries[expected[i].first], expected[i].second) << expected[i].first;
        EXPECT_EQ(in_record[i], expected[i].second) << expected[i].first;
    }
    // Explorer's file properties name the copyright's holder.
    EXPECT_EQ(entries["LegalCopyright"], "Copyright (c) 2026 The Zarvane authors (MIT)");
    EXPECT_EQ(std::vector<int>(record.file_version, record.file_version + 4), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(record.product_version, record.product_version + 4), (std::vector<int>{1, 0, 0, 0}));

    const VersionNode& var_info = root.children[1];
    EXPECT_EQ(var_info.key, "VarFileInfo");
    ASSERT_EQ(var_info.children.size(), 1U);
    EXPECT_EQ(var_info.children[0].key, "Translation");
    ASSERT_EQ(var_info.children[0].value.size(), 4U);
    EXPECT_EQ(le(var_info.children[0].value, 0, 2), 0x0410U);
    EXPECT_EQ(le(var_info.children[0].value, 2, 2), 0x04B0U);
}

}  // namespace
}  // namespace kelmoth::assets
