// The program's start on the window services, with its failures told in one
// line each.
#pragma once

#include "app/sdl_services.h"

namespace kelmoth {

// Creates the windows and runs their load handlers. On failure prints one
// line (the error, or the shortage of memory or descriptors behind it) and
// returns false.
bool start_windows(sdl::SdlServices& services);

}  // namespace kelmoth
