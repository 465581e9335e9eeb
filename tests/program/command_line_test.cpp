// The command line as a table: arguments in, the record and what is printed
// out. None of it opens a window.
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kelmoth {
namespace {

// The arguments as a failure message shows them. Quotes keep an empty or space-led one visible:
// --scale with an empty value reads kelmoth '--scale' ''.
std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* a : arguments) text += std::string(text.empty() ? "" : " ") + "'" + a + "'";
    return "kelmoth " + text;
}

struct Case {
    std::vector<const char*> arguments;  // after the program's name
    CommandAction action;
    // Empty when no scale was given, and also on a rejection: a valid --scale 2 before an unknown
    // argument is dropped, while one before --help is kept.
    std::optional<double> scale;
    const char* error;  // for Reject
};

// Arguments are read from left to right and the first that settles the matter wins, so --bogus
// before --help is a rejection but after --version goes unread. --scale takes the next argument as
// its value whatever it looks like, even --help, and a later scale replaces an earlier one.
TEST(CommandLine, ReadsEachArgumentAsTheTableSays) {
    using enum CommandAction;
    // Both limits are allowed, and the whole value must be a number: 2x and 2e fail on what is
    // left over. A leading space, a plus sign and hexadecimal are refused although strtod would
    // take them. The nan row matters because nan compares false with both limits, so a check for
    // too small or too large would let it pass. Control characters turn into question marks, which
    // keeps the message on one line.
    const Case cases[] = {
        {{}, Start, std::nullopt, ""},
        {{"--help"}, ShowHelp, std::nullopt, ""},
        {{"--version"}, ShowVersion, std::nullopt, ""},
        // The first of --help and --version answers, whatever follows.
        {{"--help", "--version"}, ShowHelp, std::nullopt, ""},
        {{"--version", "--bogus"}, ShowVersion, std::nullopt, ""},
        {{"--scale", "2"}, Start, 2.0, ""},
        {{"--scale", "0.25"}, Start, 0.25, ""},
        {{"--scale", "8"}, Start, 8.0, ""},
        {{"--scale", "1.5"}, Start, 1.5, ""},
        {{"--scale=3"}, Start, 3.0, ""},
        {{"--scale", ".5"}, Start, 0.5, ""},
        {{"--scale", "2."}, Start, 2.0, ""},
        {{"--scale", "25e-1"}, Start, 2.5, ""},
        {{"--scale", "0.3"}, Start, 0.3, ""},  // the nearest double, as the compiler reads it
        {{"--scale", "2", "--scale", "3"}, Start, 3.0, ""},
        {{"--scale", "2", "--help"}, ShowHelp, 2.0, ""},
        // Scale values that are not numbers from 0.25 to 8.
        {{"--scale"}, Reject, std::nullopt, "--scale needs a number from 0.25 to 8"},
        {{"--scale", "0"}, Reject, std::nullopt, "--scale '0' is not a number from 0.25 to 8"},
        {{"--scale", "-2"}, Reject, std::nullopt, "--scale '-2' is not a number from 0.25 to 8"},
        {{"--scale", "0.2"}, Reject, std::nullopt, "--scale '0.2' is not a number from 0.25 to 8"},
        {{"--scale", "8.01"}, Reject, std::nullopt, "--scale '8.01' is not a number from 0.25 to 8"},
        {{"--scale", "2x"}, Reject, std::nullopt, "--scale '2x' is not a number from 0.25 to 8"},
        {{"--scale", "two"}, Reject, std::nullopt, "--scale 'two' is not a number from 0.25 to 8"},
        {{"--scale", ""}, Reject, std::nullopt, "--scale '' is not a number from 0.25 to 8"},
        {{"--scale", " 2"}, Reject, std::nullopt, "--scale ' 2' is not a number from 0.25 to 8"},
        {{"--scale", "nan"}, Reject, std::nullopt, "--scale 'nan' is not a number from 0.25 to 8"},
        {{"--scale", "inf"}, Reject, std::nullopt, "--scale 'inf' is not a number from 0.25 to 8"},
        {{"--scale", "1e999"}, Reject, std::nullopt, "--scale '1e999' is not a number from 0.25 to 8"},
        {{"--scale", "+2"}, Reject, std::nullopt, "--scale '+2' is not a number from 0.25 to 8"},
        {{"--scale", "0x2"}, Reject, std::nullopt, "--scale '0x2' is not a number from 0.25 to 8"},
        {{"--scale", "."}, Reject, std::nullopt, "--scale '.' is not a number from 0.25 to 8"},
        {{"--scale", "2e"}, Reject, std::nullopt, "--scale '2e' is not a number from 0.25 to 8"},
        {{"--scale", "1.2.3"}, Reject, std::nullopt, "--scale '1.2.3' is not a number from 0.25 to 8"},
        {{"--scale", "--help"}, Reject, std::nullopt, "--scale '--help' is not a number from 0.25 to 8"},
        {{"--scale="}, Reject, std::nullopt, "--scale '' is not a number from 0.25 to 8"},
        // Anything else is named.
        {{"--bogus"}, Reject, std::nullopt, "unknown argument '--bogus'"},
        {{"--bogus", "--help"}, Reject, std::nullopt, "unknown argument '--bogus'"},
        {{"-h"}, Reject, std::nullopt, "unknown argument '-h'"},
        {{"help"}, Reject, std::nullopt, "unknown argument 'help'"},
        {{"--HELP"}, Reject, std::nullopt, "unknown argument '--HELP'"},
        {{"--scalex"}, Reject, std::nullopt, "unknown argument '--scalex'"},
        {{"--"}, Reject, std::nullopt, "unknown argument '--'"},
        {{""}, Reject, std::nullopt, "unknown argument ''"},
        {{"a\nb\x1b"}, Reject, std::nullopt, "unknown argument 'a?b?'"},
        {{"--scale", "2", "extra"}, Reject, std::nullopt, "unknown argument 'extra'"},
    };
    for (const Case& c : cases) {
        const CommandLine expected{c.action, c.scale, c.error};
        const CommandLine actual = parse_command_line(c.arguments);
        // Compared field by field, so that a failure names the field that differs.
        EXPECT_EQ(actual.action, expected.action) << shown(c.arguments);
        EXPECT_EQ(actual.scale, expected.scale) << shown(c.arguments);
        EXPECT_EQ(actual.error, expected.error) << shown(c.arguments);
    }
}

TEST(CommandLine, TakesMainsParametersAfterTheProgramsName) {
    const char* argv[] = {"kelmoth", "--scale", "2", nullptr};
    EXPECT_EQ(parse_command_line(3, argv), (CommandLine{CommandAction::Start, 2.0, ""}));
    // The count decides where reading stops, not the array: --scale still follows in argv but must
    // be ignored.
    EXPECT_EQ(parse_command_line(1, argv), CommandLine{});
    // Here there is no program name to step over, so the count less one would be negative.
    EXPECT_EQ(parse_command_line(0, argv), CommandLine{});  // an empty argv
}

struct Answered {
    // 0 for help, version or a start, 1 when the output could not be written, 2 for a rejected
    // command line.
    int code;
    std::string out, err;
};

// The whole text written to a temporary stream.
std::string read_back(std::FILE* stream) {
    // The position after the last write is the length of the text, so it has to be taken before
    // the rewind.
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    // Cut to what was really read, so that a short read leaves no zero bytes at the end.
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    // Closing also deletes the temporary file, so the stream must not be used after this call.
    std::fclose(stream);
    return text;
}

// The answer as printed: the code and what each stream got.
Answered answered(std::vector<const char*> arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The same path a real run can take: parse, form the answer, print it. Two separate streams
    // show which of them got the text.
    const int code = print_answer(answer_to(parse_command_line(arguments)), out, err);
    return {code, read_back(out), read_back(err)};
}

TEST(CommandLine, HelpNamesTheProductItsVersionTheLicenceEveryOptionAndTheWaysToQuit) {
    const Answered a = answered({"--help"});
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.err, "");
    EXPECT_TRUE(a.out.starts_with("Zarvane 1.00, ")) << a.out;
    // Each part may stand anywhere, which leaves the wording between them free, but the two usage
    // lines are one part, so their order and indent are fixed.
    for (const char* part : {"MIT licence", "Usage: kelmoth [--scale N]\n       kelmoth --help | --version\n",
                             "--scale N   present the scene at N times its size (default: the desktop's", "--help",
                             "--version", "red button, or the Escape key, quits"}) {
        EXPECT_NE(a.out.find(part), std::string::npos) << part << "\nin:\n" << a.out;
    }
}

TEST(CommandLine, VersionNamesTheProductItsVersionAndTheLicence) {
    const Answered a = answered({"--version"});
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.err, "");
    // Compared whole, unlike the help, so any change to the version text has to be made here as
    // well.
    EXPECT_EQ(a.out,
              "Zarvane 1.00\n"
              "Copyright (c) 2026 The Zarvane authors\n"
              "Licence: MIT. This is free software: you are free to change and share it.\n"
              "There is NO WARRANTY.\n");
}

TEST(CommandLine, ARejectionIsOneLineNamingTheArgumentThenTheUsageOnTheErrorStream) {
    const Answered a = answered({"--bogus"});
    EXPECT_EQ(a.code, 2);
    EXPECT_EQ(a.out, "");
    // The usage comes from the program's own function, so this pins its place after the error line
    // and not its wording.
    EXPECT_EQ(a.err, "kelmoth: unknown argument '--bogus'\n" + usage_text());
}

TEST(CommandLine, AStartPrintsNothing) {
    const Answered a = answered({"--scale", "2"});
    EXPECT_EQ(a.code, 0);
    // Joined, so one comparison shows that both streams stayed empty.
    EXPECT_EQ(a.out + a.err, "");
}

TEST(CommandLine, AnOutputThatCannotBeWrittenFails) {
    std::FILE* full = std::fopen(__FILE__, "r");  // refuses every write, on every system
    // The path is the one the compiler was given, so the open can fail when the test runs from
    // another directory. Stopping here keeps a null stream from being written to.
    ASSERT_NE(full, nullptr);
    // The lost output turns the 0 that --version would return into 1, so a calling script does not
    // take it for success.
    EXPECT_EQ(print_answer(answer_to(parse_command_line(std::vector<const char*>{"--version"})), full, full), 1);
    // A rejection keeps its own code: the usage error is what the caller
    // needs to know.
    EXPECT_EQ(print_answer(answer_to(parse_command_line(std::vector<const char*>{"--bogus"})), full, full), 2);
    std::fclose(full);
}

}  // namespace
}  // namespace kelmoth
