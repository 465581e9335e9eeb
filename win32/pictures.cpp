// Decoders of the design pictures for the Win32 platform.
//
// JPEG: stb_image's decoder (Debian's libstb-dev, the JPEG part alone)
// rather than the system's imaging components, so the decoder the tests
// check under Wine is the very one the program runs on Windows.
// Icons: GDI itself, which knows every variant of the format (palettes,
// masks, rows bottom up); for the 4- and 8-bit images with masks the program
// carries, Wine and Windows draw the same pixels.
#include "win32/pictures.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>

#include "assets/byte_reader.h"
#include "core/services.h"
#include "win32/wide_text.h"

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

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
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    MemoryDc dc_;
    GdiObject bitmap_;
    const std::uint32_t* bits_ = nullptr;
};

}  // namespace

PixelImage decode_jpeg(assets::Bytes jpeg_file, const char* source) {
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
        stbi_load_from_memory(jpeg_file.data(), static_cast<int>(jpeg_file.size()), &width, &height, &channels, 3),
        stbi_image_free);
    if (!rgb) fail(source, std::string("Not a JPEG picture: ") + stbi_failure_reason());
    PixelImage image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = rgb.get() + 3 * i;
        image.pixels[i] = 0xFF000000U | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return image;
}

PixelImage decode_icon(assets::Bytes icon_file, const char* source) {
    // Header: reserved 0, type 1 (icon), count; the first 16-byte entry
    // starts with width and height (0 meaning 256), ends with size and offset.
    if (assets::read_u16(icon_file, 0) != 0U || assets::read_u16(icon_file, 2) != 1U ||
        assets::read_u16(icon_file, 4).value_or(0) == 0 || !assets::read_u32(icon_file, 18)) {
        fail(source, "Not an icon file");
    }
    const int width = static_cast<int>(*assets::read_u8(icon_file, 6)) == 0 ? 256 : *assets::read_u8(icon_file, 6);
    const int height = static_cast<int>(*assets::read_u8(icon_file, 7)) == 0 ? 256 : *assets::read_u8(icon_file, 7);
    const std::uint32_t size = *assets::read_u32(icon_file, 14);
    const std::uint32_t offset = *assets::read_u32(icon_file, 18);
    if (offset > icon_file.size() || size > icon_file.size() - offset) fail(source, "The icon's image is cut short");

    const Icon icon(CreateIconFromResourceEx(const_cast<PBYTE>(icon_file.data() + offset), size, TRUE, 0x00030000,
                                             width, height, LR_DEFAULTCOLOR));
    if (!icon) fail(source, "The system did not accept the icon");
    // The image and the mask drawn apart: the mask is white where the
    // picture is transparent.
    const Canvas colour(width, height, source), mask(width, height, source);
    if (!DrawIconEx(colour.dc(), 0, 0, icon.get(), width, height, 0, nullptr, DI_IMAGE) ||
        !DrawIconEx(mask.dc(), 0, 0, icon.get(), width, height, 0, nullptr, DI_MASK)) {
        fail(source, "The icon could not be drawn");
    }
    colour.finish();
    mask.finish();
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool transparent = mask.at(x, y) != 0;
            image.pixels[static_cast<std::size_t>(y) * width + x] = transparent ? 0U : 0xFF000000U | colour.at(x, y);
        }
    }
    return image;
}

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
