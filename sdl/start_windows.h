// The program's start on the window services, with its failures told in one
// line each.
#pragma once

#include "sdl/sdl_services.h"

namespace kelmoth {

enum class StartOutcome { Started, AlreadyRunning, Failed };

// Creates the windows and runs their load handlers, unless the toy already
// runs on this display (which then comes to the front). On failure prints
// one line (the error, or the shortage of memory or descriptors behind it).
StartOutcome start_windows(sdl::SdlServices& services);

}  // namespace kelmoth
