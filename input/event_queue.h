// Input waiting for the program's loop, as a platform collects it: runs of
// the same news merged as they come in, so that a burst of pointer moves or
// crossings fills no queue and pushes out no press.
#pragma once

#include <vector>

#include "input/input_event.h"

namespace kelmoth {

// Appends `event` to `queue`, unless it says nothing the last one there does
// not: the latest position stands for a run of moves, one leave, expose or
// screen change for a run of them.
void queue_event(std::vector<InputEvent>& queue, const InputEvent& event);

}  // namespace kelmoth
