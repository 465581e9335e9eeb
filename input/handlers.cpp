/*
 * Plain functions that take the form and services become callables without them, so the event
 * dispatch can run the program's handlers knowing neither.
 */
#include "input/handlers.h"

#include "chain/pointer_tracking.h"
#include "chain/step_chain.h"
#include "forms/startup.h"
#include "orbit/orbit.h"
#include "run/comet_run.h"

namespace kelmoth {

// The lambdas capture by reference, so copies of the returned Handlers all work on the same form
// and services.
Handlers bind_handlers(Form1& form, WindowServices& services) {
    return {
        .load =
            [&form, &services](Window window) {
                // Showing Form1 inside Form2_Load can bring a second call, for Form1, before this
                // one returns.
                if (window == Window::Form2) Form2_Load(services);
                if (window == Window::Form1) Form1_Load(form, services);
            },
        .tick =
            [&form, &services](Timer timer) {
                if (timer == Timer::Timer1) Timer1_Tick(form, services);
                if (timer == Timer::Timer2) Timer2_Tick(form, services);
                if (timer == Timer::Timer3) Timer3_Tick(form, services);
            },
        .form1_mouse_move =
            [&form, &services](std::int16_t button, std::int16_t shift, float x, float y) {
                Form1_MouseMove(form, services, button, shift, x, y);
            },
        .image3_click = [&form, &services] { Image3_Click(form, services); },
        .image2_mouse_down =
            [&form, &services](std::int16_t button, std::int16_t shift, float x, float y) {
                Image2_MouseDown(form, services, button, shift, x, y);
            },
    };
}

}  // namespace kelmoth
