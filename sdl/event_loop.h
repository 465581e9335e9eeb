// The one loop of the program: it reads SDL's events in batches, turns each
// into a call of the handler bound to it (pointer moves merged, see
// program/event_batch.h), runs the timers as deadlines after every batch, and
// sleeps in the window system's wait in between. However fast events come,
// due timers fire, and the queue is emptied faster than it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "program/event_batch.h"
#include "sdl/sdl_services.h"

namespace kelmoth {

// The handlers the program binds to the events of its windows and controls.
struct Handlers {
    std::function<void(Timer)> tick;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> form1_mouse_move;
    std::function<void()> image3_click;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> image2_mouse_down;
};

// Runs `handler`; an error escaping it is reported on stderr and the program
// goes on, as after any event.
void dispatch(const std::function<void()>& handler);

// Prints one line for an error: its number, source and description.
void report(const RaisedError& error);

class EventLoop {
public:
    EventLoop(sdl::SdlServices& services, Handlers handlers)
        : services_(services), handlers_(std::move(handlers)) {}

    // Until the program ends; then returns.
    void run();

private:
    // Events read in one go before the timers get their turn.
    static constexpr int kBatchSize = 256;

    void handle_batch(std::span<const SDL_Event> events);
    EventKind kind_of(const SDL_Event& event) const;
    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& event);
    void handle_window_event(const SDL_WindowEvent& event);
    void handle_button(const SDL_MouseButtonEvent& event, bool pressed);
    void handle_motion(const SDL_MouseMotionEvent& event);
    void fire_due_timers();
    int milliseconds_to_next_deadline() const;  // -1: no timer runs

    sdl::SdlServices& services_;
    Handlers handlers_;
    // A left press on the moon, waiting for its release to make a click.
    std::optional<SDL_FRect> moon_pressed_at_;
};

}  // namespace kelmoth
