#include "win32/window_thread.h"

#include <objbase.h>

#include <exception>
#include <memory>

#include "core/services.h"

namespace kelmoth::win32 {

namespace {

// A thread message carrying work (a heap std::function) for the thread.
constexpr UINT kWork = WM_APP + 0x2A;

// Input taken this late is a flood's backlog: while it lasts, what must not
// wait behind it is looked for this often.
constexpr LONG kBehindMs = 100;
constexpr DWORD kLookEveryMs = 20;

}  // namespace

WindowThread::WindowThread(std::function<void()> while_behind) : while_behind_(std::move(while_behind)) {
    started_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (started_) thread_ = CreateThread(nullptr, 0, take_messages, this, 0, &id_);
    if (!thread_) throw RaisedError(errors::kOperationFailed, "Form2", "Windows cannot start the windows' thread");
    // Work posted before the thread has a message queue would be lost.
    WaitForSingleObject(started_, INFINITE);
}

WindowThread::~WindowThread() {
    CloseHandle(thread_);
    CloseHandle(started_);
}

bool WindowThread::time_to_look_past() {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(now - static_cast<DWORD>(GetMessageTime())) < kBehindMs || now - looked_ < kLookEveryMs)
        return false;
    looked_ = now;
    return true;
}

DWORD WINAPI WindowThread::take_messages(void* self) {
    auto& thread = *static_cast<WindowThread*>(self);
    // The task bar's objects are asked from this thread.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
    SetEvent(thread.started_);
    // No TranslateMessage: the program reads no text, and under a key flood
    // character messages would be a third of the messages to take. WM_QUIT
    // asks nothing of this thread: the program ends by its windows' messages.
    while (GetMessageW(&message, nullptr, 0, 0) != -1) {
        if (!message.hwnd && message.message == kWork) {
            std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(message.lParam));
            (*work)();
            continue;
        }
        DispatchMessageW(&message);
        if (thread.time_to_look_past()) thread.while_behind_();
    }
    return 0;
}

bool WindowThread::post(std::function<void()> work) {
    auto posted = std::make_unique<std::function<void()>>(std::move(work));
    if (!PostThreadMessageW(id_, kWork, 0, reinterpret_cast<LPARAM>(posted.get()))) return false;
    posted.release();
    return true;
}

void WindowThread::run(const std::function<void()>& work) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) throw RaisedError(errors::kOperationFailed, "Form2", "Windows cannot reach the windows' thread");
    std::exception_ptr error;
    const bool posted = post([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        SetEvent(done);
    });
    if (posted) WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
    if (!posted) throw RaisedError(errors::kOperationFailed, "Form2", "Windows cannot reach the windows' thread");
    if (error) std::rethrow_exception(error);
}

}  // namespace kelmoth::win32
