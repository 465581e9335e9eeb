// Program start: open the display, build the window services, bind the
// handlers to their events and run the loop until the program ends.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/display_loss.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/startup.h"
#include "chain/pointer_tracking.h"
#include "chain/step_chain.h"
#include "orbit/orbit.h"
#include "run/comet_run.h"

namespace {

// Drivers that show nothing on any screen.
bool is_headless(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Whether the environment names a display at all. Without one, SDL would
// fall back to a driver that shows nothing.
bool display_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

constexpr const char* kNoDisplay = "no display to show the windows on (is DISPLAY set?)";

// The window system's libraries, started and stopped once.
class Libraries {
public:
    Libraries() {
        if (!display_named()) {
            error_ = kNoDisplay;
            return;
        }
        // Plain window surfaces: no hidden switch to an OpenGL window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A click that also activates the scene still counts as a click.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // An X display that cannot be opened is the whole answer: do not go
        // on to try other window systems.
        const char* x_display = std::getenv("DISPLAY");
        if (x_display && *x_display && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error_ = x_display ? std::string("cannot open the display ") + x_display + ": " + SDL_GetError()
                               : std::string(SDL_GetError());
            return;
        }
        video_ = true;
        if (is_headless(SDL_GetCurrentVideoDriver())) {
            error_ = kNoDisplay;
            return;
        }
        if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0 || TTF_Init() != 0) {
            error_ = SDL_GetError();
            return;
        }
        ready_ = true;
    }
    ~Libraries() {
        if (ready_) {
            TTF_Quit();
            IMG_Quit();
        }
        if (video_) SDL_Quit();
        FcFini();  // the prompt's font was looked up through fontconfig
    }
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    bool video_ = false;
    bool ready_ = false;
    std::string error_;
};

// `--scale N`: the one option, read here until the program has a command line
// of its own.
std::optional<double> requested_scale(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--scale") == 0) return std::strtod(argv[2], nullptr);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmoth;
    Libraries libraries;
    if (!libraries.ready()) {
        std::fprintf(stderr, "kelmoth: cannot start: %s\n", libraries.error().c_str());
        return 1;
    }

    Form1 form;
    sdl::SdlServices services(requested_scale(argc, argv));
    services.on_load = [&](Window window) {
        if (window == Window::Form2) Form2_Load(services);
        if (window == Window::Form1) Form1_Load(form, services);
    };
    Handlers handlers{
        .tick =
            [&](Timer timer) {
                if (timer == Timer::Timer1) Timer1_Tick(form, services);
                if (timer == Timer::Timer2) Timer2_Tick(form, services);
                if (timer == Timer::Timer3) Timer3_Tick(form, services);
            },
        .form1_mouse_move =
            [&](std::int16_t button, std::int16_t shift, float x, float y) {
                Form1_MouseMove(form, services, button, shift, x, y);
            },
        .image3_click = [&] { Image3_Click(form, services); },
        .image2_mouse_down =
            [&](std::int16_t button, std::int16_t shift, float x, float y) {
                Image2_MouseDown(form, services, button, shift, x, y);
            },
    };

    end_when_display_lost();
    try {
        if (!services.start()) return 0;  // it runs already, and has come to the front
    } catch (const RaisedError& error) {
        report(error);
        return 1;
    }
    EventLoop(services, std::move(handlers)).run();
    return services.failed() ? 1 : 0;
}
