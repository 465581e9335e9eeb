// The program on a platform, from its start to the code it ends with: the
// start (Form2, then Form1, each with its load event), the one loop, and the
// one way a start fails. Each platform's main sets its window system up, then
// calls this.
#pragma once

#include <optional>

#include "program/platform.h"

namespace kelmoth {

// Runs the program on `platform` until it ends; the exit code. The scene
// shows at `requested_scale` if given, else at the desktop's own.
int run_program(Platform& platform, std::optional<double> requested_scale);

}  // namespace kelmoth
