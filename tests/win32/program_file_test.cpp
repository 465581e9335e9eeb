// The program file as the desktop shell reads it, here from this test
// program, which carries the same resource table: its icon (the moon), the
// version record's numbers and texts that the file properties show, and the
// manifest Windows reads at start.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/resources.h"
#include "scene/picture_files.h"

namespace kelmoth::win32 {
namespace {

// The buffer starts at MAX_PATH characters and shrinks to the returned length, which leaves out
// the terminator. A failed call returns 0 and so gives an empty path.
std::wstring own_path() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// The icon drawn over magenta, as 0x00RRGGBB pixels, rows top down.
std::vector<std::uint32_t> drawn_over_magenta(HICON icon, int size) {
    constexpr std::uint32_t kMagenta = 0xFF00FF;
    BITMAPINFO info{};
    // The negative height makes the rows run top down, as in the decoded picture they are compared
    // with.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // The background must be in place before the icon is drawn, since pixels the icon leaves clear
    // keep it.
    std::fill_n(pixels, size * size, kMagenta);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // GDI may batch its drawing; the flush makes sure it has reached the memory before the pixels
    // are read directly.
    GdiFlush();
    // The pixel memory belongs to the bitmap, so it is copied out before DeleteObject frees it.
    std::vector<std::uint32_t> drawn(pixels, pixels + size * size);
    // GDI gives the top byte no fixed meaning, so it is cleared to compare colours alone.
    for (std::uint32_t& p : drawn) p &= 0xFFFFFFU;
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

TEST(ProgramFile, ItsIconIsTheMoon) {
    HICON large = nullptr, small = nullptr;
    // The count covers both lists, so one large and one small icon make 2.
    ASSERT_EQ(ExtractIconExW(own_path().c_str(), 0, &large, &small, 1), 2U) << "the file's first icon";
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);

    const PixelImage moon = decode_icon(assets::moon_picture(), "Image3");
    std::vector<std::uint32_t> expected;
    // Repeats on the decoded pixels what drawing over magenta does: alpha 0 becomes 0xFF00FF, and
    // 0xFFE0D0A0 becomes 0xE0D0A0.
    for (const std::uint32_t p : moon.pixels) expected.push_back(p >> 24 == 0 ? 0xFF00FFU : p & 0xFFFFFFU);
    EXPECT_EQ(drawn_over_magenta(large, 32), expected);
    // Icons from ExtractIconExW belong to the caller.
    DestroyIcon(large);
    DestroyIcon(small);
}

// Widens char by char with no code page conversion, so it is right for ASCII text only.
std::wstring wide(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ProgramFile, CarriesTheVersionRecord) {
    const std::wstring path = own_path();
    DWORD handle = 0;
    // The size is 0 when the file has no version record, which leaves the block empty for the
    // check below.
    std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(path.c_str(), &handle));
    ASSERT_FALSE(block.empty()) << "no version record";
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

    const auto& record = assets::version_record();
    // VerQueryValueW returns pointers into block, so block must outlive this and the later
    // results.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(record.file_version[0] << 16 | record.file_version[1]));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(record.file_version[2] << 16 | record.file_version[3]));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // One translation is two WORDs, language then code page; 4 bytes means the record has exactly
    // one.
    ASSERT_EQ(length, 4U);
    EXPECT_EQ(translation[0], 0x0410) << "Italian";
    EXPECT_EQ(translation[1], 1200) << "code page: UTF-16";

    const struct {
        const wchar_t* key;
        std::string_view value;
    } texts[] = {{L"ProductName", record.product_name},         {L"FileDescription", record.file_description},
                 {L"Comments", record.comments},                {L"InternalName", record.internal_name},
                 {L"OriginalFilename", record.original_filename}, {L"FileVersion", record.file_version_text},
                 {L"ProductVersion", record.product_version_text}};
    for (const auto& text : texts) {
        // The table's name is the translation in hex: language 0410, then code page 1200 as 04B0.
        // A change to either value has to be made here too.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041004B0\\") + text.key;
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << "no " << std::string(text.value);
        EXPECT_EQ(std::wstring(value), wide(text.value));
    }
}

// The manifest is read as Windows reads it: the process is per-monitor
// DPI aware without any call of its own.
TEST(ProgramFile, TheManifestMakesTheProcessPerMonitorDpiAware) {
    // The thread's context is an opaque handle, so it is turned into a plain awareness value
    // first. Both versions of per-monitor awareness give this same value.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace kelmoth::win32
