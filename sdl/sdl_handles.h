// Owning handles for SDL objects: each frees its object when it goes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace kelmoth::sdl {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct CursorFree {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
struct WindowFree {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct FontFree {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
using Cursor = std::unique_ptr<SDL_Cursor, CursorFree>;
using WindowHandle = std::unique_ptr<SDL_Window, WindowFree>;
using Font = std::unique_ptr<TTF_Font, FontFree>;

}  // namespace kelmoth::sdl
