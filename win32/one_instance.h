// One toy per desktop: a second start brings the first to the front and ends.
#pragma once

#include <windows.h>

namespace kelmoth::win32 {

class OneInstance {
public:
    OneInstance();
    ~OneInstance();
    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

    bool already_running() const { return already_running_; }
    void bring_the_other_to_front() const;

private:
    HANDLE mutex_ = nullptr;
    bool already_running_ = false;
};

}  // namespace kelmoth::win32
