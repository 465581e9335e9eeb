// What happens when the X display goes away under the running program.
#pragma once

namespace kelmoth {

// From now on, losing the connection to the display ends the program at once
// with one line on stderr and exit code 1: with the display gone there is
// nothing left on screen to clean up.
void end_when_display_lost();

}  // namespace kelmoth
