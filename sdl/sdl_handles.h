// Owning handles for SDL objects: each frees its object when it goes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace kelmoth::sdl {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct FontFree {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
using Font = std::unique_ptr<TTF_Font, FontFree>;

}  // namespace kelmoth::sdl
