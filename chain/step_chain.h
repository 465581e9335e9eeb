// One frame of the comet: the frame timer's tick and the chain walk it runs.
#pragma once

#include <cstdint>

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// Moves and draws every link whose Follows equals `Leader` (-1: the head,
// which chases its target), each followed at once by the links that follow
// it, so the seeded chain is stepped and drawn in the order 0, 1, ..., 30.
// A link covers 1/Lag of its distance to what it chases; a follower chases
// its leader's position of this same tick.
// No error leaves it: a colour or circle call that fails, or a quotient that
// cannot be stored (a Lag of 0), is skipped and the walk goes on.
// A walk goes at most the chain's length + 1 calls deep, so Follows data with
// a cycle cannot recurse without end; no chain without one needs more.
void StepChain(Form1& form, WindowServices& services, std::int32_t Leader);

// Timer1 (every 10 ms while a run is on): copies the 800 x 600 background of
// PicGrande over Form1, then steps the chain from the head. A failure to get
// either device context ends the tick before the step.
void Timer1_Tick(Form1& form, WindowServices& services);

}  // namespace kelmoth
