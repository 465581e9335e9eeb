// Program start on Linux: answer the command line, or open the display and
// start the libraries, then run the program on them.
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "program/command_line.h"
#include "core/program_words.h"
#include "program/run_program.h"
#include "sdl/x11/display_loss.h"
#include "sdl/libraries.h"
#include "sdl/sdl_platform.h"

int main(int argc, char** argv) {
    using namespace kelmoth;
    std::set_terminate(fail_on_uncaught_exception);
    const CommandLine command_line = parse_command_line(argc, argv);
    if (command_line.action != CommandAction::Start) return print_answer(answer_to(command_line), stdout, stderr);
    Libraries libraries;
    if (!libraries.ready()) return failure("cannot start: " + libraries.error());
    handle_display_failures();
    std::optional<sdl::SdlPlatform> platform;
    try {
        platform.emplace(libraries.display());
    } catch (const std::bad_alloc&) {
        return failure("cannot start: " + std::string(kOutOfMemory));
    }
    return run_program(*platform, command_line.scale);
}
