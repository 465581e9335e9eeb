// The program's windows do without the X server's crossing events.
#pragma once

#include <SDL.h>

namespace kelmoth {

// SDL answers each crossing event (the pointer entering or leaving a window)
// with round trips to the X server, to drop grabs the program never takes,
// and each keymap event that follows a crossing with three more, to read the
// keyboard again. A pointer sweeping over the scene's edge thousands of times
// a second then outruns it: its queue and memory grow without end and time
// stands still. The motion events tell SDL where the pointer is (it moves its
// pointer focus by them), and no handler reads the keyboard's state; so the
// window is told of neither. Does nothing off X.
void ignore_crossing_events(SDL_Window* window);

}  // namespace kelmoth
