// The pictures the Win32 platform draws, decoded to plain pixels: the
// background JPEG, the icon file images and the prompt's caption.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/resources.h"
#include "program/pixel_image.h"

namespace kelmoth::win32 {

// A JPEG file image, every pixel opaque. Throws RaisedError
// (kOperationFailed) if the bytes do not decode.
PixelImage decode_jpeg(assets::Bytes jpeg_file);

// The first image of an icon file image; pixels the mask leaves out are
// transparent (alpha 0, colour black), all others opaque. Throws RaisedError
// (kOperationFailed) if the bytes are not an icon file the system accepts.
PixelImage decode_icon(assets::Bytes icon_file);

// A caption: `text` (UTF-8) in bold Verdana of 12 points at 96 dots per inch
// times `scale`, antialiased, in `colour` (0x00BBGGRR). The picture is the
// text's extent; alpha is the glyphs' coverage, the colour the same in every
// pixel. Throws RaisedError (kOperationFailed) if the system cannot draw it.
PixelImage render_caption(std::string_view text, std::uint32_t colour, double scale);

}  // namespace kelmoth::win32
