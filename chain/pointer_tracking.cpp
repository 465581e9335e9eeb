#include "chain/pointer_tracking.h"

namespace kelmoth {

void Form1_MouseMove(Form1& form, WindowServices& services, std::int16_t /*button*/,
                     std::int16_t /*shift*/, float x, float y) {
    if (!form.Tracking) return;
    if (y > kTrackingFloorY) {
        y = kTrackingFloorY;
        services.set_pointer_style(Window::Form1, PointerStyle::Default);
    } else {
        services.set_pointer_style(Window::Form1, PointerStyle::Custom);
        // The window releases the picture it had when it takes this one.
        services.set_custom_pointer(Window::Form1, services.load_resource_icon(kMoonPointerIcon));
    }
    form.Chain[0].TargetX = x;
    form.Chain[0].TargetY = y;
}

}  // namespace kelmoth
