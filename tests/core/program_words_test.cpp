// The program's lines to its user and the code it ends with.
#include "core/program_words.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmoth {
namespace {

// Kept outside the test because show is a plain function with no state of its own. It stores a
// copy of each text, so the entries outlast the views passed in.
std::vector<std::string> shown;
void show(std::string_view text) { shown.emplace_back(text); }

TEST(ProgramWords, LinesStartWithTheProgramsNameAndErrorsGiveTheirNumberTwice) {
    EXPECT_EQ(program_line("cannot start: no display"), "kelmoth: cannot start: no display");
    ::testing::internal::CaptureStderr();
    // The second form of the number is its 32 bits in hexadecimal: 481 is 0x1E1, and a negative
    // number appears as its two's complement.
    report(RaisedError(481, "Image3", "Invalid picture"));
    // run_handler reports the error itself and returns, so the test carries on; a handler that
    // ends normally adds no output.
    run_handler([] { throw RaisedError(-2147024809, "Timer1", "wrong"); });
    run_handler([] {});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "kelmoth: error 481 (0x000001E1) in Image3: Invalid picture\n"
              "kelmoth: error -2147024809 (0x80070057) in Timer1: wrong\n");
}

TEST(ProgramWords, AFailureIsToldShownAndSetsTheExitCode) {
    show_failures_with(show);
    ::testing::internal::CaptureStderr();
    // The stderr line carries the program's name, while the function given to show_failures_with
    // gets the bare text.
    EXPECT_EQ(failure("cannot start: out of memory"), kExitFailed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kelmoth: cannot start: out of memory\n");
    EXPECT_EQ(shown, std::vector<std::string>{"cannot start: out of memory"});
    EXPECT_EQ(exit_code_now(), kExitFailed);
    // The registration outlives the test, so it is taken back here.
    show_failures_with(nullptr);
}

#ifndef _WIN32  // the Windows program installs it by replacing the library's handler
// Whatever escapes every handler still ends with one line and exit 1.
TEST(ProgramWordsDeathTest, AnUncaughtExceptionEndsWithItsOneLine) {
    const auto uncaught = [](auto thrown) {
        std::set_terminate(fail_on_uncaught_exception);
        try {
            throw thrown;
        } catch (...) {
            // Terminating inside the catch block keeps the exception current, so the terminate
            // handler can still find out what was thrown.
            std::terminate();
        }
    };
    EXPECT_EXIT(uncaught(std::runtime_error("the sky fell")), ::testing::ExitedWithCode(1), "^kelmoth: the sky fell\n$");
    EXPECT_EXIT(uncaught(std::bad_alloc()), ::testing::ExitedWithCode(1), "^kelmoth: out of memory\n$");
    // An int has no message to print, hence the general wording.
    EXPECT_EXIT(uncaught(42), ::testing::ExitedWithCode(1), "^kelmoth: an unexpected error\n$");
}
#endif

TEST(ShownText, KeepsAShortTextAndCutsALongOneSayingHowLong) {
    EXPECT_EQ(shown_text(":0"), ":0");
    const std::string sixty(60, 'x');
    EXPECT_EQ(shown_text(sixty), sixty);
    // The cut keeps 60 characters, here the colon and 59 sevens, and the count is of the full
    // text.
    EXPECT_EQ(shown_text(":" + std::string(120000, '7')), ":" + std::string(59, '7') + "... (120001 characters)");
}

}  // namespace
}  // namespace kelmoth
