// Puts the scene's composed pixels into its window, scaled, in whatever pixel
// layout the window has. On X the program converts the pixels itself and
// sends them with XPutImage, so every depth draws (30-bit, 24, 16, and 8-bit
// palettes); elsewhere SDL's window surface carries them.
#pragma once

#include <memory>

#include <SDL.h>

#include "scene/pixel_rect.h"
#include "scene/raster.h"

namespace kelmoth::sdl {

class ScenePresenter {
public:
    virtual ~ScenePresenter() = default;
    // Shows the design pixels of `area` of `frame` at `scale` in a window of
    // window_width x window_height. Throws RaisedError if it cannot.
    virtual void show(PixelBuffer frame, const PixelRect& area, double scale, int window_width,
                      int window_height) = 0;
};

// The presenter for the window; throws RaisedError, saying why, when the
// window's pixels are of a kind the program cannot draw.
std::unique_ptr<ScenePresenter> presenter_for(SDL_Window* window);

}  // namespace kelmoth::sdl
