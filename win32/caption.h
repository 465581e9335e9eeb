// The prompt's caption drawn by GDI, as plain pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "scene/pixel_image.h"

namespace kelmoth::win32 {

// A caption: `text` (UTF-8) in the bold font `face` of `points` points at 96
// dots per inch times `scale`, antialiased, in `colour` (0x00BBGGRR). The
// picture is the text's extent; alpha is the glyphs' coverage, the colour
// the same in every pixel. Without the face the system draws with the font
// it finds closest. Throws RaisedError (kOperationFailed) if GDI cannot.
PixelImage render_caption(std::string_view text, std::string_view face, double points, std::uint32_t colour,
                          double scale = 1.0);

}  // namespace kelmoth::win32
