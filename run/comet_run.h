// Comet run control: the click that starts a run, the run timer that ends it
// on its 91st tick, and the quit button.
//
// Idle: moon and prompt shown, Timer1 and Timer3 off, Tracking false,
// RunTicks 0. Running: moon and prompt hidden, both timers on, Tracking true,
// RunTicks 0..90 between ticks. Timer2 (the orbit) runs in both.
#pragma once

#include <cstdint>

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// Click on the moon Image3, only possible while idle: hides the moon and the
// prompt, seeds the chain, starts both timers and tracking, sets the moon
// pointer and plays the start cue.
void Image3_Click(Form1& form, WindowServices& services);

// Run timer: counts; the 91st tick plays the end cue, aims the head at a point
// derived from the moon's position, stops the frame and tracking, clears the
// window and brings back the arrow, the moon and the prompt.
void Timer3_Tick(Form1& form, WindowServices& services);

// Button down on the quit button Image2, for any button and in either state:
// plays the quit cue and ends the program. The arguments are not used.
void Image2_MouseDown(Form1& form, WindowServices& services, std::int16_t button,
                      std::int16_t shift, float x, float y);

namespace run {

// Where the head aims after a run, from the moon's left (or top) edge:
// (edge + 40) * 15, formed in double and stored as float.
float TargetFromMoonEdge(float edge);

}  // namespace run
}  // namespace kelmoth
