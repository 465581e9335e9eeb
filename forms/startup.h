// The load handlers of the two windows: how the program starts.
#pragma once

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

// Shows the black backdrop, then the scene (creating it), then disables the
// backdrop so it never takes input or comes in front.
void Form2_Load(WindowServices& services);

// Records the centre of the drawing area, creates the chain and shows Form1.
void Form1_Load(Form1& form, WindowServices& services);

}  // namespace kelmoth
