// The program on a platform, from its start to the code it ends with: the
// start (Form2, then Form1, each with its load event), the turns of the one
// loop, and the one way a start fails. A platform that can sleep until input
// or a deadline calls run_program; one that is called back instead (a web
// page) holds a RunningProgram and runs a turn whenever it is woken.
#pragma once

#include <optional>
#include <vector>

#include "core/form1.h"
#include "input/event_dispatch.h"
#include "program/platform.h"
#include "program/program_services.h"

namespace kelmoth {

class RunningProgram {
public:
    // The program on `platform`, not yet started. The scene shows at
    // `requested_scale` if given, else at the desktop's own.
    RunningProgram(Platform& platform, std::optional<double> requested_scale);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Shows the program: the code to end with at once if it cannot start,
    // or if it already runs on this desktop (that one came to the front).
    std::optional<int> start();
    bool ended() const { return services_.ended(); }
    // How long the program sleeps before its next turn if no input comes
    // (nullopt: until input). Tells the platform the timers' pace.
    std::optional<int> milliseconds_to_next_turn();
    // One turn: the input read meanwhile (the scene window's pixels), then
    // the timers that are due, then the frame.
    void turn(std::vector<InputEvent>& batch);

private:
    Platform& platform_;
    Form1 form_;
    ProgramServices services_;
    EventDispatch dispatch_;
    std::optional<DeadlineTimer::Duration> pace_;  // told to the platform as it changes
};

// Runs the program on `platform` until it ends; the exit code. The scene
// shows at `requested_scale` if given, else at the desktop's own.
int run_program(Platform& platform, std::optional<double> requested_scale);

}  // namespace kelmoth
