// What the program says to its user, and the codes it ends with: the one
// place that writes the "kelmoth: " lines. Every platform ends through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/services.h"

namespace kelmoth {

enum ExitCode : int {
    kExitDone = 0,      // ended by the user, or the command line answered
    kExitFailed = 1,    // could not start, or could not go on
    kExitBadUsage = 2,  // an argument the program does not take
};

// What the program says when memory runs short, wherever it happens.
inline constexpr std::string_view kOutOfMemory = "out of memory";

// `text` as a line of the program's: "kelmoth: " in front.
std::string program_line(std::string_view text);

// Writes program_line(text) and a newline to standard error at once.
void tell(std::string_view text);

// An error a handler raised, which the program survives:
// "kelmoth: error 481 (0x000001E1) in Image3: Invalid picture".
void report(const RaisedError& error);
// Runs `handler`; an error escaping it is reported and the program goes on,
// as after any event.
void run_handler(const std::function<void()>& handler);

// Where a platform also shows the failures that end the program, for users
// who see no terminal (a message box on Windows); none by default.
using FailureDisplay = void (*)(std::string_view text);
void show_failures_with(FailureDisplay display);

// A failure that ends the program: told, shown, and the code to end with.
[[nodiscard]] int failure(std::string_view text);
// What a program that ends now ends with: kExitFailed once a failure has
// been told, kExitDone before.
int exit_code_now();
// The same where returning is impossible (inside a library's error
// callback): told, shown, and the process ends at once.
[[noreturn]] void fail_now(std::string_view text);
// Text from outside (an argument, a display's name) as it goes into a
// message: cut to a readable length, saying how long it was.
std::string shown_text(std::string_view text);

// The terminate handler: an exception nothing caught ends the program as
// any failure does, with its one line (its message, or kOutOfMemory for a
// failed allocation).
[[noreturn]] void fail_on_uncaught_exception();

}  // namespace kelmoth
