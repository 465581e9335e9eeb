/*
 * Turns the program's arguments into one decision, then into the text and exit code that answer
 * it. Parsing prints nothing: it returns an action with an optional scale or an error line.
 * answer_to() words that result, and print_answer() writes it and settles the exit code. A start
 * yields an empty answer, and the scale travels in the parsed result.
 */
#include "program/command_line.h"

#include <string_view>

#include "assets/resources.h"
#include "core/decimal_number.h"
#include "core/program_words.h"

namespace kelmoth {
namespace {

constexpr std::string_view kScaleOption = "--scale";

// The argument as one short printable line: cut to a readable length,
// control characters become '?'.
std::string printable(std::string_view argument) {
    std::string text = shown_text(argument);
    for (char& c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters; the cast keeps UTF-8 text intact.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return text;
}

CommandLine rejected(std::string line) { return {CommandAction::Reject, std::nullopt, std::move(line)}; }

// The whole text as a number from kMinScale to kMaxScale, or nothing.
std::optional<double> scale_value(std::string_view text) {
    const std::optional<double> value = decimal_number(text);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!value || !(*value >= kMinScale && *value <= kMaxScale)) return std::nullopt;
    return value;
}

std::string scale_error(std::string_view text) {
    // The limits are spelled out here and in the help text, so a change to kMinScale or kMaxScale
    // must be repeated there.
    return "--scale '" + printable(text) + "' is not a number from 0.25 to 8";
}

std::string product_and_version() {
    const assets::VersionRecord& record = assets::version_record();
    return std::string(record.product_name) + " " + std::string(record.product_version_text);
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Returns at once: arguments after it go unchecked, while a bad one before it has already
        // been rejected.
        if (argument == "--help") return {CommandAction::ShowHelp, result.scale, {}};
        if (argument == "--version") return {CommandAction::ShowVersion, result.scale, {}};
        if (argument == kScaleOption) {
            if (i + 1 == arguments.size()) return rejected("--scale needs a number from 0.25 to 8");
            // The next argument is the value whatever it looks like: "--scale --help" is rejected
            // as a bad number. A repeated option overrides the earlier scale.
            const std::string_view text = arguments[++i];
            result.scale = scale_value(text);
            if (!result.scale) return rejected(scale_error(text));
        } else if (argument.starts_with(kScaleOption) && argument[kScaleOption.size()] == '=') {
            // The bare option was taken by the branch above, so the character tested for '='
            // exists. "--scale=2" leaves "2" here, while "--scaled" falls through to the unknown
            // arguments.
            const std::string_view text = argument.substr(kScaleOption.size() + 1);
            result.scale = scale_value(text);
            if (!result.scale) return rejected(scale_error(text));
        } else {
            return rejected("unknown argument '" + printable(argument) + "'");
        }
    }
    return result;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    // Also covers an argc of 0, where argc - 1 would turn into a huge size.
    if (argc <= 1) return {};
    return parse_command_line(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}

std::string usage_text() {
    return "Usage: kelmoth [--scale N]\n"
           "       kelmoth --help | --version\n";
}

std::string help_text() {
    return product_and_version() + ", a night-sky desktop toy. MIT licence.\n" + usage_text() +
           "\n"
           "Covers the screen in black with a night scene in its middle. Click the moon\n"
           "as it crosses the sky and a comet of rainbow discs chases the pointer; the\n"
           "red button, or the Escape key, quits.\n"
           "\n"
           "Options:\n"
           "  --scale N   present the scene at N times its size (default: the desktop's\n"
           "              scale); N is a number from 0.25 to 8\n"
           "  --help      print this help and exit\n"
           "  --version   print the version and licence and exit\n";
}

std::string version_text() {
    return product_and_version() +
           "\n"
           "Copyright (c) 2026 The Zarvane authors\n"
           "Licence: MIT. This is free software: you are free to change and share it.\n"
           "There is NO WARRANTY.\n";
}

Answer answer_to(const CommandLine& command_line) {
    switch (command_line.action) {
        case CommandAction::ShowHelp: return {help_text()};
        case CommandAction::ShowVersion: return {version_text()};
        case CommandAction::Reject:
            return {program_line(command_line.error) + "\n" + usage_text(), true, kExitBadUsage};
        case CommandAction::Start: break;
    }
    return {};
}

int print_answer(const Answer& answer, std::FILE* out, std::FILE* err) {
    std::FILE* stream = answer.is_error ? err : out;
    const bool written = std::fwrite(answer.text.data(), 1, answer.text.size(), stream) == answer.text.size();
    // Buffered text may fail to reach its destination only at the flush, so both results count. A
    // failed error message keeps its own exit code; failed help or version output gives
    // kExitFailed.
    if (std::fflush(stream) != 0 || !written) return answer.is_error ? answer.code : kExitFailed;
    return answer.code;
}

}  // namespace kelmoth
