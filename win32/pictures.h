// The pictures the Win32 platform draws, decoded to plain pixels: the
// background JPEG, the icon file images and the prompt's caption.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/resources.h"
#include "program/pixel_image.h"

namespace kelmoth::win32 {

// Each throws RaisedError (kOperationFailed) with `source` (the control the
// picture is for) if it cannot make the picture.

// A JPEG file image, every pixel opaque.
PixelImage decode_jpeg(assets::Bytes jpeg_file, const char* source);

// The first image of an icon file image; pixels the mask leaves out are
// transparent (alpha 0, colour black), all others opaque.
PixelImage decode_icon(assets::Bytes icon_file, const char* source);

// A caption: `text` (UTF-8) in the bold font `face` of `points` points at 96
// dots per inch times `scale`, antialiased, in `colour` (0x00BBGGRR). The
// picture is the text's extent; alpha is the glyphs' coverage, the colour
// the same in every pixel. Without the face the system draws with the font
// it finds closest.
PixelImage render_caption(std::string_view text, std::string_view face, double points, std::uint32_t colour,
                          double scale = 1.0);

}  // namespace kelmoth::win32
