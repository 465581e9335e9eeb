// Program start on Linux: answer the command line, or start SDL and the
// display, then run the program on them.
#include <iostream>

#include "program/command_line.h"
#include "core/program_words.h"
#include "program/run_program.h"
#include "sdl/x11/display_loss.h"
#include "sdl/libraries.h"
#include "sdl/sdl_platform.h"

int main(int argc, char** argv) {
    using namespace kelmoth;
    const CommandLine command_line = parse_command_line(argc, argv);
    if (command_line.action != CommandAction::Start) return answer(command_line, std::cout, std::cerr);
    Libraries libraries;
    if (!libraries.ready()) return failure("cannot start: " + libraries.error());
    handle_display_failures();
    sdl::SdlPlatform platform;
    return run_program(platform, command_line.scale);
}
