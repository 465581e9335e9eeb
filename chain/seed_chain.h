// Seeding of the comet chain, done by the run control at every run start.
#pragma once

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// Gives every link its Follows, Radius, Lag and Colour: link 0 the head
// (follows its target, radius 20, lag 3, red), link i follows i - 1 with lag
// 2, radius |30 - i| and the colour of hue i / 25 * 360. Positions and the
// head's target keep the values they had.
void SeedChain(Form1& form, WindowServices& services);

}  // namespace kelmoth
