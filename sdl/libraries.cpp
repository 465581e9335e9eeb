#include "sdl/libraries.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/program_words.h"
#include "sdl/sdl_sound.h"
#include "sdl/start_checks.h"

namespace kelmoth {

namespace {

// A display that takes longer than this to answer is taken for a dead one.
constexpr std::chrono::seconds kDisplayPatience{5};

// Drivers that show nothing on any screen.
bool is_headless(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

const char* set_variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Whether the environment names a display at all. Without one, SDL would
// fall back to a driver that shows nothing.
bool display_named() {
    return set_variable("DISPLAY") || set_variable("WAYLAND_DISPLAY") || set_variable("SDL_VIDEODRIVER");
}

constexpr const char* kNoDisplay = "no display to show the windows on (is DISPLAY set?)";

}  // namespace

Libraries::Libraries() {
    if (!display_named()) {
        error_ = kNoDisplay;
        return;
    }
    if (const auto shortage = resource_shortage("")) {
        error_ = *shortage;
        return;
    }
    never_launch_session_bus();
    // Plain window surfaces: no hidden switch to an OpenGL window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that also activates the scene still counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A toy left open lets the screen saver come on and the screen lock, as
    // without it: SDL would otherwise hold the saver off for as long as it
    // runs (suspending the X server's saver and inhibiting it on the bus).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // An X display that cannot be opened is the whole answer: do not go on
    // to try other window systems.
    const char* x_display = set_variable("DISPLAY");
    const bool x_only = x_display && !set_variable("WAYLAND_DISPLAY") && !set_variable("SDL_VIDEODRIVER");
    if (x_only) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (!display_answers(kDisplayPatience)) {
            error_ = "the display " + shown_display_name(x_display) + " does not answer";
            return;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string why = SDL_GetError();
        if (const auto shortage = resource_shortage(why))
            error_ = *shortage;
        else
            error_ = x_display ? "cannot open the display " + shown_display_name(x_display) + ": " + why : why;
        return;
    }
    video_ = true;
    if (is_headless(SDL_GetCurrentVideoDriver())) {
        const char* forced = set_variable("SDL_VIDEODRIVER");
        error_ = forced ? std::string("SDL_VIDEODRIVER=") + shown_display_name(forced) +
                              " names a video driver that shows no windows"
                        : kNoDisplay;
        return;
    }
    if (TTF_Init() != 0) {
        error_ = resource_shortage(SDL_GetError()).value_or(SDL_GetError());
        return;
    }
    ready_ = true;
}

Libraries::~Libraries() {
    if (sdl::sound_left_running()) {
        std::fflush(nullptr);
        std::_Exit(exit_code_now());  // the windows go with the display connection
    }
    if (ready_) {
        TTF_Quit();
    }
    if (video_) SDL_Quit();
    FcFini();  // the prompt's font was looked up through fontconfig
}

}  // namespace kelmoth
