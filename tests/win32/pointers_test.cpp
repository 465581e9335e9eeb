// Pointers from the hand's cursor file and from the moon's icon group: their
// size and hot spot at several scales, as the system reports them, and the
// refusal of bytes that are no pointer.
#include "win32/pointers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/services.h"

namespace kelmoth::win32 {
namespace {

struct Shape {
    int size;
    int hot_x;
    int hot_y;
    bool operator==(const Shape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shape& s) {
    return out << s.size << " px, hot spot (" << s.hot_x << ", " << s.hot_y << ")";
}

// The size the cursor's mask bitmap has (a monochrome cursor's mask holds
// the AND and XOR halves one above the other) and its hot spot.
Shape shape_of(const CursorHandle& cursor) {
    ICONINFO info{};
    if (!GetIconInfo(cursor.get(), &info)) return {};
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof(mask), &mask);
    const bool monochrome = info.hbmColor == nullptr;
    DeleteObject(info.hbmMask);
    if (!monochrome) DeleteObject(info.hbmColor);
    EXPECT_EQ(mask.bmWidth, mask.bmHeight / (monochrome ? 2 : 1)) << "not square";
    EXPECT_FALSE(info.fIcon) << "an icon, not a cursor";
    return {mask.bmWidth, static_cast<int>(info.xHotspot), static_cast<int>(info.yHotspot)};
}

TEST(Pointers, HaveTheirSizeAndHotSpotAtEachScale) {
    const std::function<CursorHandle(double)> hand = [](double s) {
        return cursor_from_file(assets::hand_pointer(), s);
    };
    const std::function<CursorHandle(double)> moon = [](double s) { return cursor_from_icon_group(101, s); };
    const struct {
        const char* name;
        const std::function<CursorHandle(double)>& make;
        double scale;
        Shape expected;
    } cases[] = {
        {"hand", hand, 1.0, {32, 5, 0}},  {"hand", hand, 2.0, {64, 10, 0}},  {"hand", hand, 1.5, {48, 8, 0}},
        {"moon", moon, 1.0, {32, 16, 16}}, {"moon", moon, 2.0, {64, 32, 32}}, {"moon", moon, 1.25, {40, 20, 20}},
        {"moon", moon, 0.5, {16, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
        const CursorHandle cursor = c.make(c.scale);
        ASSERT_NE(cursor.get(), nullptr);
        EXPECT_EQ(shape_of(cursor), c.expected);
    }
}

TEST(Pointers, RefuseWhatIsNoPointer) {
    const std::vector<std::uint8_t> garbage(326, 0x5A);
    const struct {
        const char* name;
        std::function<CursorHandle()> make;
    } cases[] = {
        {"icon file as cursor file", [] { return cursor_from_file(assets::moon_picture(), 1.0); }},
        {"bytes of no format", [&] { return cursor_from_file(garbage, 1.0); }},
        {"cursor file cut short", [] { return cursor_from_file(assets::hand_pointer().first(100), 1.0); }},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number, errors::kOperationFailed) << c.name;
        }
    }
}

TEST(Pointers, FromAMissingIconGroupAreEmpty) {
    for (const int id : {2, 102, 30001, 0, -1, 65537}) {
        EXPECT_FALSE(cursor_from_icon_group(id, 1.0)) << "group " << id;
    }
}

TEST(CursorHandle, MovingHandsOverTheHandle) {
    CursorHandle first = cursor_from_file(assets::hand_pointer(), 1.0);
    const HCURSOR handle = first.get();
    CursorHandle second(std::move(first));
    EXPECT_EQ(second.get(), handle);
    EXPECT_EQ(first.get(), nullptr);  // NOLINT(bugprone-use-after-move): moved-from state is the point
    {
        const CursorHandle dropped(std::move(second));
    }
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(handle, &info)) << "the cursor outlived its last owner";
}

}  // namespace
}  // namespace kelmoth::win32
