// Program start on Windows: answer the command line, or set the process up
// for a program that draws its own pixels on time, then run the program.
#include <windows.h>

#include <cstdio>
#include <string>

#include "assets/resources.h"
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
    return true;
}

// The product's name, as Explorer shows it: the title of the program's
// message boxes.
std::string product_name() { return std::string(kelmoth::assets::version_record().product_name); }
std::wstring product_title() { return kelmoth::win32::wide(product_name()); }

// The answer to the command line (help, version, or what is wrong with it)
// where the user sees it: the console, or else a message box.
int answer_where_seen(const kelmoth::CommandLine& command_line) {
    const kelmoth::Answer answer = kelmoth::answer_to(command_line);
    if (write_to_parent_console()) return kelmoth::print_answer(answer, stdout, stderr);
    MessageBoxW(nullptr, kelmoth::win32::wide(answer.text).c_str(), product_title().c_str(),
                MB_OK | (answer.is_error ? MB_ICONERROR : MB_ICONINFORMATION));
    return answer.code;
}

// A failure that ends the program is shown where a user without a console
// sees it: "Zarvane cannot start: ...".
void show_in_a_message_box(std::string_view text) {
    MessageBoxW(nullptr, kelmoth::win32::wide(product_name() + " " + std::string(text)).c_str(), product_title().c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace kelmoth;
    const CommandLine command_line = parse_command_line(__argc, __argv);
    if (command_line.action != CommandAction::Start) return answer_where_seen(command_line);
    show_failures_with(show_in_a_message_box);
    // (The program draws every pixel itself, at each monitor's own scale:
    // its manifest says so to Windows, win32/kelmoth.manifest.)
    win32::Win32Platform platform(instance);
    return run_program(platform, command_line.scale);
}
