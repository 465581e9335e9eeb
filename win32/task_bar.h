// The task bar and the program's full-screen backdrop.
#pragma once

#include <windows.h>

namespace kelmoth::win32 {

// Tells the task bar that `window` is a full-screen window: while it is
// active, the task bar goes below it. False if the shell cannot be asked
// (no task bar, or COM refused). COM must be initialised on the thread.
bool mark_full_screen(HWND window);

}  // namespace kelmoth::win32
