// The moon's orbit: Timer2 carries Image3 along the upper half of an ellipse
// round the scene's centre, one crossing every 600 ticks, in both run states.
#pragma once

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// Advances the phase, recomputes the angle and the moon's point, and moves
// Image3 there (left edge offset by half the moon's width). Runs on every
// tick whether the moon is shown or hidden; a failing move leaves the new
// values stored.
void Timer2_Tick(Form1& form, WindowServices& services);

namespace orbit {

// The phase after one tick: +0.1, back to exactly 0 once it passes 60.
double NextPhase(double phase);
// The angle on the ellipse for a phase, from -3.14159265 up to just below 0.
float AngleOfPhase(double phase);
// centre * trig * stretch + centre, formed in double and stored as float.
float EllipseCoordinate(float centre, double trig, double stretch);

}  // namespace orbit
}  // namespace kelmoth
