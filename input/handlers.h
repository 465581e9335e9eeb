// The handlers the program binds to the events of its windows and controls,
// each already bound to Form1's state and the window services.
#pragma once

#include <cstdint>
#include <functional>

#include "core/form1.h"
#include "core/services.h"

namespace kelmoth {

struct Handlers {
    std::function<void(Window)> load;  // a window was created
    std::function<void(Timer)> tick;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> form1_mouse_move;
    std::function<void()> image3_click;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> image2_mouse_down;
};

// The program's handlers over `form` and `services`, which must outlive them.
Handlers bind_handlers(Form1& form, WindowServices& services);

}  // namespace kelmoth
