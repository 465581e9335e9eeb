// An Xvfb server of the test's own, for the few unit tests that need a real
// window system (pointers, for one). The server goes when the object does.
#pragma once

#include <string>

namespace kelmoth::testing {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty if no server could be started.
    const std::string& name() const { return name_; }

private:
    bool start();  // one try: true once the server takes clients
    void stop();

    int server_ = -1;  // its process id
    std::string name_;
};

}  // namespace kelmoth::testing
