// The caption is drawn by GDI in a 32-bit DIB section, white on black, and
// read back as coverage.
#include "win32/caption.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/services.h"
#include "win32/wide_text.h"

namespace kelmoth::win32 {
namespace {

[[noreturn]] void fail(const char* source, const std::string& description) {
    throw RaisedError(errors::kOperationFailed, source, description);
}

struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// A 32-bit top-down DIB section selected into a memory DC, all black.
class Canvas {
public:
    Canvas(int width, int height, const char* source) : width_(width), height_(height) {
        dc_.reset(CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!dc_ || !bitmap_ || bits == nullptr) fail(source, "No drawing surface");
        SelectObject(dc_.get(), bitmap_.get());
        bits_ = static_cast<const std::uint32_t*>(bits);
        std::fill_n(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * height, 0U);
    }

    HDC dc() const { return dc_.get(); }
    // The pixel (x, y) as 0x00RRGGBB once GDI has finished drawing.
    std::uint32_t at(int x, int y) const { return bits_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFU; }
    void finish() const { GdiFlush(); }

private:
    int width_, height_;
    // The DC goes first, and the bitmap selected into it with it: Windows
    // refuses to delete a bitmap still selected into a DC (Wine defers it,
    // so its tests cannot tell).
    GdiObject bitmap_;
    MemoryDc dc_;
    const std::uint32_t* bits_ = nullptr;
};

}  // namespace

PixelImage render_caption(std::string_view text, std::string_view face, double points, std::uint32_t colour,
                          double scale) {
    const char* source = "render_caption";
    const std::wstring caption = wide(text);
    const std::wstring face_name = wide(face);
    if (face_name.size() >= LF_FACESIZE) fail(source, "The font's name is too long");

    // Points at 96 dots per inch: 12 points are 16 pixels of character height.
    const int pixel_height = static_cast<int>(std::lround(points * 96.0 / 72.0 * scale));
    const GdiObject font(CreateFontW(-pixel_height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                     DEFAULT_PITCH | FF_SWISS, face_name.c_str()));
    if (!font) fail(source, "No font for the caption");

    // The extent, measured in a DC of its own before the canvas exists.
    SIZE extent{};
    {
        const MemoryDc measure(CreateCompatibleDC(nullptr));
        if (!measure) fail(source, "No drawing surface");
        SelectObject(measure.get(), font.get());
        if (!GetTextExtentPoint32W(measure.get(), caption.c_str(), static_cast<int>(caption.size()), &extent)) {
            fail(source, "The caption could not be measured");
        }
    }
    if (extent.cx <= 0 || extent.cy <= 0) return PixelImage(std::max(0L, extent.cx), std::max(0L, extent.cy));

    // White on black: any channel of a pixel is the glyphs' coverage there.
    const Canvas canvas(extent.cx, extent.cy, source);
    SelectObject(canvas.dc(), font.get());
    SetTextColor(canvas.dc(), RGB(255, 255, 255));
    SetBkMode(canvas.dc(), TRANSPARENT);
    if (!TextOutW(canvas.dc(), 0, 0, caption.c_str(), static_cast<int>(caption.size()))) {
        fail(source, "The caption could not be drawn");
    }
    canvas.finish();
    const std::uint32_t rgb = ((colour & 0xFFU) << 16) | (colour & 0xFF00U) | ((colour >> 16) & 0xFFU);
    PixelImage image(extent.cx, extent.cy);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t coverage = (canvas.at(x, y) >> 8) & 0xFFU;  // green
            image.pixels[static_cast<std::size_t>(y) * image.width + x] = (coverage << 24) | rgb;
        }
    }
    return image;
}

}  // namespace kelmoth::win32
