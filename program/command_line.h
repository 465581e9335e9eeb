// The program's arguments: read into a plain record before anything touches
// the display, and the answers that need no window (help, version, errors).
// No window-system code here.
#pragma once

#include <optional>
#include <ostream>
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

// Prints what a command line other than Start asks for (help or version to
// `out`, a rejection as the program's line and the usage to `err`) and
// returns the exit code: kExitDone, or kExitBadUsage for a rejection. Never
// touches the display.
int answer(const CommandLine& command_line, std::ostream& out, std::ostream& err);

}  // namespace kelmoth
