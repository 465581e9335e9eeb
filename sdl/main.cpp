// Program start: read the arguments, open the display, build the window
// services, bind the handlers to their events and run the loop until the
// program ends.
#include <cstdio>
#include <iostream>

#include "program/command_line.h"
#include "sdl/display_loss.h"
#include "sdl/event_loop.h"
#include "core/form1.h"
#include "sdl/libraries.h"
#include "sdl/start_windows.h"
#include "forms/startup.h"
#include "chain/pointer_tracking.h"
#include "chain/step_chain.h"
#include "orbit/orbit.h"
#include "run/comet_run.h"

int main(int argc, char** argv) {
    using namespace kelmoth;
    const CommandLine command_line = parse_command_line(argc, argv);
    if (command_line.action != CommandAction::Start) return answer(command_line, std::cout, std::cerr);
    Libraries libraries;
    if (!libraries.ready()) {
        std::fprintf(stderr, "kelmoth: cannot start: %s\n", libraries.error().c_str());
        return 1;
    }

    Form1 form;
    sdl::SdlServices services(command_line.scale);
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

    handle_display_failures();
    switch (start_windows(services)) {
        case StartOutcome::AlreadyRunning: return 0;  // the running toy has come to the front
        case StartOutcome::Failed: return 1;
        case StartOutcome::Started: break;
    }
    EventLoop(services, std::move(handlers)).run();
    return services.failed() ? 1 : 0;
}
