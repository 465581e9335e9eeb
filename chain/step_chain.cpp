#include "chain/step_chain.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace kelmoth {
namespace {

// Stores a value worked out in double precision into a single-precision
// variable, as the statement that forms it would; false, and `into` left as
// it was, when the value has no single-precision form (a division by zero,
// an overflow).
bool store_single(double value, float& into) {
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return false;  // NaN too
    into = static_cast<float>(value);
    return true;
}

// One service call in skip-on-error mode: a failure abandons only that call.
template <typename Call>
void skipping_errors(Call&& call) {
    try {
        call();
    } catch (const RaisedError&) {
    }
}

// `levels` is how many more calls deep the walk may go, this one included.
void step_followers(Form1& form, WindowServices& services, std::int32_t leader, std::size_t levels) {
    if (levels == 0) return;  // only Follows data with a cycle gets here
    const std::size_t count = form.Chain.size();
    const bool leader_is_link = leader >= 0 && static_cast<std::size_t>(leader) < count;
    float dx = 0, dy = 0;  // a difference that cannot be formed keeps the one before
    for (std::size_t i = 0; i < count; ++i) {
        ChainLink& link = form.Chain[i];
        if (std::int32_t{link.Follows} != leader) continue;
        skipping_errors([&] { services.set_fore_colour(Window::Form1, link.Colour); });
        skipping_errors([&] { services.set_fill_colour(Window::Form1, link.Colour); });
        if (leader == -1) {
            store_single(double{link.X} - link.TargetX, dx);
            store_single(double{link.Y} - link.TargetY, dy);
        } else if (leader_is_link) {  // a leader index outside the chain leaves dx, dy as they were
            const ChainLink& chased = form.Chain[static_cast<std::size_t>(leader)];
            store_single(double{link.X} - chased.X, dx);
            store_single(double{link.Y} - chased.Y, dy);
        }
        store_single(double{link.X} - double{dx} / link.Lag, link.X);
        store_single(double{link.Y} - double{dy} / link.Lag, link.Y);
        skipping_errors([&] { services.draw_circle(Window::Form1, link.X, link.Y, link.Radius); });
        step_followers(form, services, static_cast<std::int32_t>(i), levels - 1);
    }
}

}  // namespace

void StepChain(Form1& form, WindowServices& services, std::int32_t Leader) {
    step_followers(form, services, Leader, form.Chain.size() + 1);
}

void Timer1_Tick(Form1& form, WindowServices& services) {
    const DeviceContext scene = services.device_context(Drawable::Form1);
    const DeviceContext background = services.device_context(Drawable::PicGrande);
    services.bit_blt(scene, 0, 0, 800, 600, background, 0, 0, kSrcCopy);  // a failed copy is ignored
    StepChain(form, services, -1);
}

}  // namespace kelmoth
