// An Xvfb server of the test's own, for the few unit tests that need a real
// window system (pointers, for one). The server goes when the object does.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelmoth::testing {

class VirtualDisplay {
public:
    // `arguments` go to the server after its own (["-extension", "MIT-SHM"]).
    explicit VirtualDisplay(std::vector<std::string> arguments = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server takes clients; empty if it never did.
    const std::string& name() const { return name_; }
    // Why it did not: what was awaited, and what the server printed.
    const std::string& failure() const { return failure_; }

private:
    void start();
    void fail(const std::string& awaited);
    void stop();

    std::vector<std::string> arguments_;
    pid_t server_ = -1;
    int server_output_ = -1;  // the server's stdout and stderr, kept in a file
    std::string name_;
    std::string failure_;
};

}  // namespace kelmoth::testing
