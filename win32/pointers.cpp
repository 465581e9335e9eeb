/*
 * Turns a picture with alpha into a Windows cursor by way of two temporary GDI bitmaps: a 32-bit
 * colour one holding the pixels and a one-bit mask derived from their alpha. CreateIconIndirect
 * copies both, so they are deleted whether or not it succeeds, and only the cursor leaves, owned
 * by the returned CursorHandle.
 */
#include "win32/pointers.h"

#include <cstring>
#include <vector>

#include "core/services.h"

namespace kelmoth::win32 {
namespace {

[[noreturn]] void fail(const char* description) {
    throw RaisedError(errors::kOperationFailed, "make_pointer", description);
}

// A monochrome bitmap's rows are padded to whole 16-bit words.
int mask_pitch(int width) { return (width + 15) / 16 * 2; }

}  // namespace

CursorHandle cursor_from_picture(const PixelImage& picture, int hot_x, int hot_y) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = picture.width;
    header.bV5Height = -picture.height;  // rows top down, as the picture's
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (screen) ReleaseDC(nullptr, screen);
    if (!colour) fail("Windows has no memory for the pointer's picture");
    // One block copy is enough because 32-bit rows have no padding and the masks above describe
    // the picture's own 0xAARRGGBB words.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));

    // Set bits of the mask: the screen shows through.
    const int pitch = mask_pitch(picture.width);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(picture.height));
    // Eight pixels share a byte, the leftmost in the highest bit: in a picture 17 wide the pitch
    // is 4, so x = 10, y = 1 sets 0x20 in byte 5.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.pixels[static_cast<std::size_t>(y * picture.width + x)] >> 24) == 0)
                mask[static_cast<std::size_t>(y * pitch + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    HBITMAP transparent = CreateBitmap(picture.width, picture.height, 1, 1, mask.data());

    ICONINFO info{};
    // FALSE asks for a cursor; for an icon Windows would ignore the hot spot.
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(hot_x);
    info.yHotspot = static_cast<DWORD>(hot_y);
    info.hbmMask = transparent;
    info.hbmColor = colour;
    // Without a mask the handle stays empty, so that failure too reaches the throw below after the
    // bitmaps are freed.
    CursorHandle cursor(transparent ? reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)) : nullptr);
    if (transparent) DeleteObject(transparent);
    DeleteObject(colour);
    if (!cursor) fail("The pointer could not be made");
    return cursor;
}

}  // namespace kelmoth::win32
