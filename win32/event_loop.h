// The one loop of the program on Win32: it takes Windows' messages in
// batches, turns the input among them into the program's own input events
// for the event dispatch (program/event_dispatch.h), lets the window
// procedure handle the rest, fires the due timers after every batch and
// sleeps in MsgWaitForMultipleObjectsEx until the next deadline or message.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "program/event_dispatch.h"
#include "win32/win32_services.h"

namespace kelmoth::win32 {

class EventLoop {
public:
    // Takes the windows' messages from now on, also those of their creation.
    EventLoop(Win32Services& services, Handlers handlers);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Until the program ends; then returns.
    void run();

private:
    std::optional<LRESULT> on_message(Window window, UINT message, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_scene_input(UINT message, WPARAM wparam, LPARAM lparam);
    void add(const InputEvent& event) { pending_.push_back(event); }

    Win32Services& services_;
    EventDispatch dispatch_;
    std::vector<InputEvent> pending_;  // read from this batch of messages
    bool leave_tracked_ = false;       // Windows will say when the pointer leaves Form1
};

}  // namespace kelmoth::win32
