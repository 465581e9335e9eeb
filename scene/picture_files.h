// The decoders of the compiled-in picture files, the same code on every
// platform, so that every build shows the same pixels.
#pragma once

#include "assets/resources.h"
#include "scene/pixel_image.h"

namespace kelmoth {

// A baseline JPEG as opaque pixels 0xFFRRGGBB; throws RaisedError
// (kInvalidPicture, `source`) if the bytes are not one.
PixelImage decode_jpeg(assets::Bytes jpeg_file, const char* source);

// The first image of an icon or cursor file (1, 4 or 8 bits per pixel with a
// palette and a 1-bit transparency mask) as straight-alpha pixels: opaque
// palette colours, and 0 where the mask is set. Throws RaisedError
// (kInvalidPicture, `source`) on anything else. Safe on untrusted bytes.
PixelImage decode_icon(assets::Bytes icon_file, const char* source);

}  // namespace kelmoth
