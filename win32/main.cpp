// Program start on Windows: answer the command line, or set the process up
// for a program that draws its own pixels on time, then run the program.
#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "program/command_line.h"
#include "core/program_words.h"
#include "program/run_program.h"
#include "win32/wide_text.h"
#include "win32/win32_platform.h"

namespace {

// A program without a console of its own writes its answers to the console
// it was started from, if any; false when there is none (started from
// Explorer, the Run box or a shortcut).
bool write_to_parent_console() {
    if (GetStdHandle(STD_OUTPUT_HANDLE)) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
    return true;
}

// What is written to a stream, kept as text (<sstream> would add 60 kB to
// the program for this).
class TextKept : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize count) override {
        text.append(s, static_cast<std::size_t>(count));
        return count;
    }
};

// The answer to the command line (help, version, or what is wrong with it)
// where the user sees it: the console, or else a message box.
int answer_where_seen(const kelmoth::CommandLine& command_line) {
    if (write_to_parent_console()) return kelmoth::answer(command_line, std::cout, std::cerr);
    TextKept kept;
    std::ostream out(&kept);
    const int code = kelmoth::answer(command_line, out, out);
    MessageBoxW(nullptr, kelmoth::win32::wide(kept.text).c_str(), L"Kelmoth",
                MB_OK | (code == kelmoth::kExitDone ? MB_ICONINFORMATION : MB_ICONERROR));
    return code;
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
    if (command_line.action != CommandAction::Start) return answer_where_seen(command_line);
    show_failures_with(show_in_a_message_box);
    // The program draws every pixel itself, at the scale it chooses.
    SetProcessDPIAware();
    FineTimerResolution fine_timers;
    win32::Win32Platform platform(instance);
    return run_program(platform, command_line.scale);
}
