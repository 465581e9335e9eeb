// The one loop of the program on SDL: it reads SDL's events in batches, turns
// each into the program's own input event for the event dispatch
// (program/event_dispatch.h), handles the window system's own business
// itself, fires the due timers after every batch and sleeps in SDL's wait in
// between.
#pragma once

#include "program/event_dispatch.h"
#include "sdl/sdl_services.h"

namespace kelmoth {

class EventLoop {
public:
    EventLoop(sdl::SdlServices& services, Handlers handlers)
        : services_(services), dispatch_(services, std::move(handlers)) {}

    // Until the program ends; then returns.
    void run();

private:
    InputEvent input_of(const SDL_Event& event, std::size_t index) const;
    InputEvent pointer_input(InputKind kind, Uint32 window_id, int x, int y, std::int16_t button) const;
    void handle_native(const SDL_Event& event);
    void handle_window_event(const SDL_WindowEvent& event);

    sdl::SdlServices& services_;
    EventDispatch dispatch_;
};

}  // namespace kelmoth
