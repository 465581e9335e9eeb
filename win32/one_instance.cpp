#include "win32/one_instance.h"

#include "win32/win32_services.h"

namespace kelmoth::win32 {

OneInstance::OneInstance() {
    // Named in the session's own namespace: one per user's desktop.
    mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\Kelmoth.Zarvane");
    already_running_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

OneInstance::~OneInstance() {
    if (mutex_) CloseHandle(mutex_);
}

void OneInstance::bring_the_other_to_front() const {
    if (HWND scene = FindWindowW(Win32Services::kSceneClass, nullptr)) SetForegroundWindow(scene);
}

}  // namespace kelmoth::win32
