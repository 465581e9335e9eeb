// Program start: read the arguments, open the display, build the window
// services, bind the handlers to their events and run the loop until the
// program ends.
#include <iostream>

#include "program/command_line.h"
#include "sdl/display_loss.h"
#include "program/handlers.h"
#include "program/program_words.h"
#include "sdl/event_loop.h"
#include "sdl/libraries.h"
#include "sdl/start_windows.h"

int main(int argc, char** argv) {
    using namespace kelmoth;
    const CommandLine command_line = parse_command_line(argc, argv);
    if (command_line.action != CommandAction::Start) return answer(command_line, std::cout, std::cerr);
    Libraries libraries;
    if (!libraries.ready()) return failure("cannot start: " + libraries.error());

    Form1 form;
    sdl::SdlServices services(command_line.scale);
    Handlers handlers = bind_handlers(form, services);
    services.on_load = handlers.load;

    handle_display_failures();
    switch (start_windows(services)) {
        case StartOutcome::AlreadyRunning: return kExitDone;  // the running toy has come to the front
        case StartOutcome::Failed: return kExitFailed;
        case StartOutcome::Started: break;
    }
    EventLoop(services, std::move(handlers)).run();
    return exit_code_now();
}
