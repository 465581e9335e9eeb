// The window system's libraries, started once at the program's start and
// stopped once at its end.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace kelmoth {

class Libraries {
public:
    // Opens the X display the environment names and starts the font
    // library. On failure ready() is false and error() says why in words
    // for the person who started the program.
    Libraries();
    // Stops them again; if the sound player's thread was left stuck in the
    // sound system, ends the process here instead (with the code the
    // program ends with), since SDL's audio cannot be shut down under it.
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

    bool ready() const { return ready_; }
    Display* display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    Display* display_ = nullptr;
    bool ready_ = false;
    std::string error_;
};

}  // namespace kelmoth
