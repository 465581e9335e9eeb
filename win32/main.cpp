// Program start on Windows: read the arguments, build the window services,
// bind the handlers to their events and run the loop until the program ends.
#include <windows.h>

#include <iostream>
#include <new>
#include <string>

#include "program/command_line.h"
#include "program/handlers.h"
#include "program/program_words.h"
#include "win32/event_loop.h"
#include "win32/one_instance.h"
#include "win32/wide_text.h"
#include "win32/win32_services.h"

namespace {

// A program without a console of its own writes its answers to the console
// it was started from, if any.
void write_to_parent_console() {
    if (GetStdHandle(STD_OUTPUT_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
}

// Timers due to the millisecond: Windows' waits otherwise wake on its
// 15.6 ms clock, and 50 ms ticks would come late and uneven.
struct FineTimerResolution {
    FineTimerResolution() { timeBeginPeriod(1); }
    ~FineTimerResolution() { timeEndPeriod(1); }
};

// A failure that ends the program is shown where a user without a console
// sees it: "Kelmoth cannot start: ...".
void show_in_a_message_box(std::string_view text) {
    MessageBoxW(nullptr, kelmoth::win32::wide("Kelmoth " + std::string(text)).c_str(), L"Kelmoth",
                MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace kelmoth;
    const CommandLine command_line = parse_command_line(__argc, __argv);
    if (command_line.action != CommandAction::Start) {
        write_to_parent_console();
        return answer(command_line, std::cout, std::cerr);
    }
    show_failures_with(show_in_a_message_box);
    // The program draws every pixel itself, at the scale it chooses.
    SetProcessDPIAware();
    const win32::OneInstance one_instance;
    if (one_instance.already_running()) {
        one_instance.bring_the_other_to_front();
        return kExitDone;
    }
    FineTimerResolution fine_timers;

    Form1 form;
    win32::Win32Services services(instance, command_line.scale);
    Handlers handlers = bind_handlers(form, services);
    services.on_load = handlers.load;
    win32::EventLoop loop(services, std::move(handlers));
    try {
        services.start();
    } catch (const RaisedError& error) {
        return failure("cannot start: " + error.description);
    } catch (const std::bad_alloc&) {
        return failure("cannot start: out of memory");
    }
    loop.run();
    return exit_code_now();
}
