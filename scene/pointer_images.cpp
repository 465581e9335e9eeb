/*
 * Decodes cursor or icon bytes into a picture, scales it, and pairs it with a hot spot in scaled
 * pixels. A cursor's hot spot is read from its file and scaled separately; an icon's is worked out
 * from the picture after scaling.
 */
#include "scene/pointer_images.h"

#include <algorithm>

#include "core/services.h"
#include "scene/picture_files.h"
#include "scene/pixel_scaling.h"
#include "scene/screen_fit.h"

namespace kelmoth {

namespace {

PixelImage scaled(PixelImage picture, double scale) {
    if (scale == 1) return picture;
    // At least 1 x 1, so a small scale cannot round a side away to nothing.
    PixelImage larger(std::max(1, scaled_length(picture.width, scale)), std::max(1, scaled_length(picture.height, scale)));
    scale_pixels(picture.view(), scale, PixelRect{0, 0, larger.width, larger.height}, PixelConverter::argb(),
                 reinterpret_cast<std::uint8_t*>(larger.pixels.data()),
                 static_cast<std::ptrdiff_t>(larger.width * sizeof(std::uint32_t)));
    return larger;
}

}  // namespace

PointerImage cursor_pointer_image(assets::Bytes cursor_file, double scale, const char* source) {
    const auto hot_spot = assets::cursor_hot_spot(cursor_file);
    if (!hot_spot) throw RaisedError(errors::kInvalidPicture, source, "Invalid cursor");
    return {scaled(decode_icon(cursor_file, source), scale), scaled_length(hot_spot->x, scale),
            scaled_length(hot_spot->y, scale)};
}

PointerImage icon_pointer_image(assets::Bytes icon_file, double scale, const char* source) {
    PixelImage picture = scaled(decode_icon(icon_file, source), scale);
    // Taken before the picture is moved into the result; a width of 33 gives 16.
    const int hot_x = picture.width / 2;
    const int hot_y = picture.height / 2;
    return {std::move(picture), hot_x, hot_y};
}

}  // namespace kelmoth
