/*
 * Finds an installed font's file through fontconfig and has SDL_ttf draw one line of text from it,
 * at a resolution that follows the scale. Failures on the way are raised as RaisedError.
 */
#include "sdl/sdl_label.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace kelmoth::sdl {

std::string font_file_for(const char* pattern) {
    std::string file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) return file;
    // Both substitutions must come before the match: they fill in the configured aliases and the
    // defaults that FcFontMatch relies on.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        FcChar8* path = nullptr;
        // The path belongs to the match, so it is copied into the string before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

Surface render_caption(const char* caption, const char* font_pattern, int points, Colour colour, double scale) {
    const char* source = "Label1";
    const std::string file = font_file_for(font_pattern);
    if (file.empty()) throw RaisedError(errors::kOperationFailed, source, "No font is installed");
    // Points at 96 dots an inch in the design's pixels, as many more in the
    // window's as the scale says.
    const auto dpi = static_cast<unsigned>(std::lround(96 * scale));
    Font font(TTF_OpenFontDPI(file.c_str(), points, dpi, dpi));
    if (!font) throw RaisedError(errors::kOperationFailed, source, TTF_GetError());
    // Colour holds red in its lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    const SDL_Color ink{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                        static_cast<Uint8>((colour >> 16) & 0xFF), 0xFF};
    Surface text(TTF_RenderUTF8_Blended(font.get(), caption, ink));
    if (!text) throw RaisedError(errors::kOperationFailed, source, TTF_GetError());
    return text;
}

}  // namespace kelmoth::sdl
