// The thread that owns the program's windows and takes Windows' messages for
// them, apart from the program's own thread, which fires the timers and
// shows the frames. Under Wine the thread that owns the windows turns every
// X event for them into Windows input, with a few wineserver round trips
// each, and reads on while more come: under a flood of pointer crossings or
// keys it stays inside that loop for as long as the flood lasts. Only this
// thread is held up there; the program's keeps its pace.
#pragma once

#include <windows.h>

#include <functional>

namespace kelmoth::win32 {

class WindowThread {
public:
    // Starts the thread, with its message queue and the shell's objects
    // ready. While the messages it takes are a flood's backlog, it calls
    // `while_behind` every few milliseconds, to take what must not wait.
    explicit WindowThread(std::function<void()> while_behind);
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;
    // The thread is left to end with the process: it may be held up in the
    // window system, and nothing it does touches what has gone.
    ~WindowThread();

    // Runs `work` on the thread and waits for it; what it throws is thrown here.
    void run(const std::function<void()>& work);
    // Runs `work` on the thread later, after whatever was posted before it;
    // false if Windows took no more messages for it.
    bool post(std::function<void()> work);

private:
    static DWORD WINAPI take_messages(void* self);
    // Whether the message just taken is a flood's backlog, and it is time to
    // look past it again.
    bool time_to_look_past();

    std::function<void()> while_behind_;
    DWORD looked_ = 0;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
    HANDLE started_ = nullptr;
};

}  // namespace kelmoth::win32
