/*
 * Opening Form2 leads, through its show of Form1, to the state the later handlers work on.
 */
#include "forms/startup.h"

namespace kelmoth {

void Form2_Load(WindowServices& services) {
    services.show_window(Window::Form2);
    services.show_window(Window::Form1);  // creates Form1 and runs its load handler
    services.enable_window(Window::Form2, false);
}

void Form1_Load(Form1& form, WindowServices& services) {
    form.CentreX = services.drawing_area_size(Window::Form1).width / 2;
    form.CentreY = services.drawing_area_size(Window::Form1).height / 2;
    // The first Timer2 tick makes this 0.1, near the left end.
    form.OrbitPhase = 0;
    form.Chain.assign(kChainLength, ChainLink{});
    services.show_window(Window::Form1);
}

}  // namespace kelmoth
