/*
 * Moves the form between idle and running through the window services and the form's own fields.
 * The moon click sets a run up and starts Timer3, whose ticks count in RunTicks until one passes
 * the limit and undoes that setup. The quit button works apart from both and leaves the form
 * untouched.
 */
#include "run/comet_run.h"

#include "chain/pointer_tracking.h"
#include "chain/seed_chain.h"
#include "run/play_cue.h"

namespace kelmoth {
namespace {

constexpr std::int16_t kCountingTicks = 90;  // the 91st tick ends the run

}  // namespace

namespace run {

float TargetFromMoonEdge(float edge) {
    constexpr float kOffset = 40;
    constexpr float kScale = 15;
    // Working in double leaves the rounding to the final cast; an edge of 100 gives 140 * 15 =
    // 2100.
    return static_cast<float>((static_cast<double>(edge) + kOffset) * kScale);
}

}  // namespace run

// The order of the steps decides how far a run start gets when one fails.
void Image3_Click(Form1& form, WindowServices& services) {
    services.set_visible(Control::Image3, false);
    services.set_visible(Control::Label1, false);
    SeedChain(form, services);
    services.set_timer_enabled(Timer::Timer1, true);
    form.RunTicks = 0;
    services.set_timer_enabled(Timer::Timer3, true);
    form.Tracking = true;
    services.set_pointer_style(Window::Form1, PointerStyle::Custom);
    services.set_custom_pointer(Window::Form1, services.load_resource_icon(kMoonPointerIcon));
    PlayCue(services, kStartCue);
}

void Timer3_Tick(Form1& form, WindowServices& services) {
    ++form.RunTicks;
    if (form.RunTicks <= kCountingTicks) return;

    // Reset before the cue, which throws if its resource is missing: Timer3 is then still on, so a
    // program that carries on counts another 91 ticks and tries the ending again.
    form.RunTicks = 0;
    PlayCue(services, kEndCue);
    ChainLink& head = form.Chain[0];
    head.TargetX = run::TargetFromMoonEdge(services.left(Control::Image3));
    head.TargetY = run::TargetFromMoonEdge(services.top(Control::Image3));
    services.set_timer_enabled(Timer::Timer1, false);
    form.Tracking = false;
    services.clear_window(Window::Form1);
    services.set_pointer_style(Window::Form1, PointerStyle::Default);
    services.set_visible(Control::Image3, true);
    services.set_visible(Control::Label1, true);
    services.set_timer_enabled(Timer::Timer3, false);
}

void Image2_MouseDown(Form1&, WindowServices& services, std::int16_t, std::int16_t, float,
                      float) {
    PlayCue(services, kEndCue);
    services.end_program();
}

}  // namespace kelmoth
