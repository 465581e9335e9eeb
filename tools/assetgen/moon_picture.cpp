// The moon: a black disc with a lit oval to the right, in the standard
// 16-colour palette.
#include "tools/assetgen/moon_shapes.h"
#include "tools/assetgen/pictures.h"

namespace kelmoth::assetgen {
namespace {

// These are positions in standard_palette below: entry 8 is (128, 128, 128) and entry 11 is (255,
// 255, 0), so reordering that table recolours the moon.
constexpr int kBlack = 0;
constexpr int kGrey = 8;
constexpr int kYellow = 11;
constexpr int kWhite = 15;

std::vector<Rgba> standard_palette() {
    return {{0, 0, 0, 255},       {128, 0, 0, 255},   {0, 128, 0, 255},   {128, 128, 0, 255},
            {0, 0, 128, 255},     {128, 0, 128, 255}, {0, 128, 128, 255}, {192, 192, 192, 255},
            {128, 128, 128, 255}, {255, 0, 0, 255},   {0, 255, 0, 255},   {255, 255, 0, 255},
            {0, 0, 255, 255},     {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
}

}  // namespace

IconImage moon_image(int size) {
    const MoonShapes shapes(size);
    const Ellipse &disc = shapes.disc, &lit = shapes.lit;
    const bool grey_rim = size >= 32;

    IconImage image{size, size, 4, standard_palette(), {}, {}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            int index = kBlack;
            // The oval is tested before the rim, so a pixel that both hold stays lit.
            if (lit.holds(px, py)) {
                // Yellow and white alternate like a chessboard, which from a distance blends to
                // about (255, 255, 128).
                index = (x + y) % 2 == 0 ? kYellow : kWhite;
            } else if (grey_rim && shapes.rim_holds(px, py)) {
                index = kGrey;  // light catching the lower right edge
            }
            // Both lists grow by one entry per pixel, row by row from the top, and so stay in
            // step; the mask follows the disc alone, whatever the index.
            image.index.push_back(static_cast<std::uint8_t>(index));
            image.transparent.push_back(!disc.holds(px, py));
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
