// The program's arguments: read into a plain record before anything touches
// the display, and the answers that need no window (help, version, errors).
// No window-system code here.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace kelmoth {

// What the arguments ask for.
enum class CommandAction {
    Start,        // start the toy (no arguments, or only --scale)
    ShowHelp,     // --help: print the help and exit 0
    ShowVersion,  // --version: print the version and exit 0
    Reject,       // anything else: one line naming it, the usage, exit 2
};

// The smallest and largest --scale accepted.
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 8.0;

struct CommandLine {
    CommandAction action = CommandAction::Start;
    // --scale N: present the scene at N times its size; unset, the desktop's
    // scale applies.
    std::optional<double> scale;
    // For Reject: what names the argument and what is wrong with it.
    std::string error;

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Reads the arguments after the program's name, left to right. --help and
// --version answer at once, whatever follows them; the first argument that
// is unknown, or a --scale without a number from kMinScale to kMaxScale,
// rejects the command line.
CommandLine parse_command_line(std::span<const char* const> arguments);
// The same for main's parameters (argv[0] is the program's name).
CommandLine parse_command_line(int argc, const char* const* argv);

// The texts, with the product's name and version from the version record.
std::string usage_text();    // the two usage lines
std::string help_text();     // --help
std::string version_text();  // --version

// What a command line other than Start is answered with: help or version
// for standard output, or a rejection (the program's line naming the
// argument, then the usage) for standard error. Never touches the display.
struct Answer {
    std::string text;
    bool is_error = false;  // for standard error
    int code = 0;           // kExitDone, or kExitBadUsage for a rejection
};
Answer answer_to(const CommandLine& command_line);

// Writes the answer to `out` or, for an error, to `err`, and returns its
// code; kExitFailed if it cannot be written (e.g. a full disk).
int print_answer(const Answer& answer, std::FILE* out, std::FILE* err);

}  // namespace kelmoth
