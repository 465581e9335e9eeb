/*
 * Puts the program's messages on standard error and remembers whether one of them was fatal.
 * Messages pass through tell, which writes and flushes a whole line. Fatal ones go through
 * failure, which also sets the flag that exit_code_now reads. A display has to be registered
 * before a failure for that failure to be shown there too.
 */
#include "core/program_words.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace kelmoth {
namespace {

FailureDisplay failure_display = nullptr;
bool failed = false;

}  // namespace

std::string program_line(std::string_view text) { return "kelmoth: " + std::string(text); }

void tell(std::string_view text) {
    const std::string line = program_line(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void report(const RaisedError& error) {
    char number[32];
    std::snprintf(number, sizeof number, "%d (0x%08X)", error.number, static_cast<unsigned>(error.number));
    tell("error " + std::string(number) + " in " + error.source + ": " + error.description);
}

// Only RaisedError stops here; other exceptions travel on to the caller.
void run_handler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RaisedError& error) {
        report(error);
    }
}

void show_failures_with(FailureDisplay display) { failure_display = display; }

int failure(std::string_view text) {
    failed = true;
    tell(text);
    if (failure_display) failure_display(text);
    return kExitFailed;
}

int exit_code_now() { return failed ? kExitFailed : kExitDone; }

void fail_now(std::string_view text) {
    (void)failure(text);
    // Skips static destructors and atexit handlers; tell has already flushed the line.
    std::_Exit(kExitFailed);
}

void fail_on_uncaught_exception() {
    std::string_view text = "an unexpected error";
    try {
        // Null when terminate was called with no exception in flight; the general text then
        // stands.
        if (const std::exception_ptr uncaught = std::current_exception()) std::rethrow_exception(uncaught);
    } catch (const std::bad_alloc&) {
        text = kOutOfMemory;
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
    }
    fail_now(text);
}

std::string shown_text(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    if (text.size() <= kLongest) return std::string(text);
    // A 75-character text becomes its first 60 characters and "... (75 characters)".
    return std::string(text.substr(0, kLongest)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace kelmoth
