// The pointing hand: drawn by hand, one character a pixel.
#include "tools/assetgen/pictures.h"

#include <array>
#include <string_view>

namespace kelmoth::assetgen {
namespace {

// The drawing below is 17 x 22 and sits in the top left corner of this square.
constexpr int kSize = 32;
// '#' black outline, 'o' white, '.' transparent. The index fingertip is the
// hot spot (5, 0).
constexpr std::array<std::string_view, 22> kHand{
    ".....##..........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo###.......",
    "....#oo#oo###....",
    "....#oo#oo#oo###.",
    "....#oo#oo#oo#oo#",
    ".##.#oo#oo#oo#oo#",
    "#oo##oo#oo#oo#oo#",
    "#ooo#ooooooooooo#",
    "#oooo#oooooooooo#",
    ".#oooo#ooooooooo#",
    "..#ooooooooooooo#",
    "...#ooooooooooo#.",
    "....#oooooooooo#.",
    ".....#ooooooooo#.",
    ".....#ooooooooo#.",
    ".....#ooooooooo#.",
    ".....#ooooooooo#.",
    ".....###########.",
};

}  // namespace

// Builds a two-colour image, index 0 black and 1 white, row by row from the top as IconImage wants
// it.
IconImage hand_image() {
    IconImage image{kSize, kSize, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}, {}, {}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Positions beyond the drawing count as '.', so the strings need not fill the square.
            const char c = y < static_cast<int>(kHand.size()) && x < static_cast<int>(kHand[static_cast<std::size_t>(y)].size())
                               ? kHand[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                               : '.';
            // Transparent pixels take the black index: masked and then XORed with 0, the screen
            // stays as it was, while white would invert it.
            image.index.push_back(c == 'o' ? 1 : 0);
            image.transparent.push_back(c == '.');
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
