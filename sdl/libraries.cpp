#include "sdl/libraries.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

#include "core/program_words.h"
#include "sdl/sdl_sound.h"
#include "sdl/start_checks.h"

namespace kelmoth {

namespace {

// A display that takes longer than this to answer is taken for a dead one.
constexpr std::chrono::seconds kDisplayPatience{5};

const char* set_variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

constexpr const char* kNoDisplay = "no display to show the windows on (is DISPLAY set?)";

}  // namespace

Libraries::Libraries() {
    const char* x_display = set_variable("DISPLAY");
    if (!x_display) {
        error_ = kNoDisplay;
        return;
    }
    if (const auto shortage = resource_shortage("")) {
        error_ = *shortage;
        return;
    }
    never_launch_session_bus();
    keep_sound_library_messages_off_the_terminal();
    // SIGINT and SIGTERM are the program's own (a close request), also once
    // SDL's audio has started.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A display that cannot be opened, or does not answer, is the whole answer.
    try {
        if (!display_answers(kDisplayPatience)) {
            error_ = "the display " + shown_text(x_display) + " does not answer";
            return;
        }
    } catch (const std::system_error&) {  // no thread for the attempt: no memory for its stack
        error_ = std::string(kOutOfMemory);
        return;
    } catch (const std::bad_alloc&) {
        error_ = std::string(kOutOfMemory);
        return;
    }
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        error_ = resource_shortage("").value_or("cannot open the display " + shown_text(x_display));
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
    if (ready_) TTF_Quit();
    SDL_Quit();
    if (display_) XCloseDisplay(display_);
    FcFini();  // the prompt's font was looked up through fontconfig
}

}  // namespace kelmoth
