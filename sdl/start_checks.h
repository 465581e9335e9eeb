// Checks made before and after the libraries start, so that a start that
// cannot work stops at once with one line saying what is wrong.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kelmoth {

// Whether the X display named by DISPLAY completes a connection within
// `patience`. A server that accepts and never answers would otherwise hold
// the start for ever; the attempt that does not end is left to the process's
// end.
// Throws std::system_error if no thread can be made for the attempt.
bool display_answers(std::chrono::milliseconds patience);

// With no session bus running, libdbus would launch one (a 3 s wait and a
// daemon left behind) when SDL asks for it. The program needs none: point
// the address at nothing instead.
void never_launch_session_bus();

// libpulse, which SDL's sound loads, prints its own complaints on stderr (a
// shortage of memory or descriptors makes many lines): send them to the
// system log instead, unless the user asked for its messages (PULSE_LOG).
void keep_sound_library_messages_off_the_terminal();

// If the process is out of file descriptors, or `library_message` says it
// is out of memory, says so in words (the libraries fail with messages that
// hide the cause). With no message, checks the descriptors alone.
std::optional<std::string> resource_shortage(std::string_view library_message);

}  // namespace kelmoth
