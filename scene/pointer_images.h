// The pictures the program's pointers show, made the same way on every
// platform from the compiled-in files: `scale` times their size (crisp at
// whole factors, smooth otherwise, transparency kept), hot spots scaled by
// the one rounding rule (scaled_length).
#pragma once

#include "assets/resources.h"
#include "scene/pixel_image.h"

namespace kelmoth {

struct PointerImage {
    PixelImage picture;  // straight alpha
    int hot_x = 0;
    int hot_y = 0;
};

// The first image of a cursor file, with the hot spot the file stores.
// Throws RaisedError (kInvalidPicture, `source`) if the bytes are not a cursor.
PointerImage cursor_pointer_image(assets::Bytes cursor_file, double scale, const char* source);

// The first image of an icon file, with the hot spot at its centre. Throws
// RaisedError (kInvalidPicture, `source`) if the bytes are not an icon.
PointerImage icon_pointer_image(assets::Bytes icon_file, double scale, const char* source);

}  // namespace kelmoth
