// The prompt's caption, rendered once in the font the system has for it.
#pragma once

#include <string>

#include "sdl/sdl_handles.h"
#include "core/services.h"

namespace kelmoth::sdl {

// The file of the installed font that best matches a fontconfig pattern such
// as "Verdana:bold" (a metric-compatible substitute where Verdana itself is
// missing); empty if fontconfig knows no font at all.
std::string font_file_for(const char* pattern);

// The caption in that font at `points` (at 96 dpi), one line, never wrapped,
// on a transparent background. Throws RaisedError if no font can be opened.
Surface render_caption(const char* caption, const char* font_pattern, int points, Colour colour, double scale);

}  // namespace kelmoth::sdl
