#include "tests/support/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace kelmoth::testing {

VirtualDisplay::VirtualDisplay() {
    // A server that does not come up on a busy machine is tried again.
    for (int attempt = 0; attempt < 3 && !start(); ++attempt) stop();
}

bool VirtualDisplay::start() {
    int numbers[2];
    if (pipe(numbers) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(numbers[0]);
        const std::string fd = std::to_string(numbers[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(numbers[1]);
    if (child < 0) {
        close(numbers[0]);
        return false;
    }
    server_ = child;
    char number[16] = {};
    ssize_t got = 0;
    do {  // Xvfb writes it when ready; a signal meanwhile is no reason to give up on it
        got = read(numbers[0], number, sizeof number - 1);
    } while (got < 0 && errno == EINTR);
    close(numbers[0]);
    if (got <= 0) return false;
    const std::string name = ":" + std::string(number, static_cast<std::size_t>(got) - (number[got - 1] == '\n'));
    // The server names its display before it takes clients: wait until it does.
    for (int attempt = 0; attempt < 500; ++attempt) {  // 5 s
        if (Display* client = XOpenDisplay(name.c_str())) {
            XCloseDisplay(client);
            name_ = name;
            return true;
        }
        usleep(10'000);
    }
    return false;
}

void VirtualDisplay::stop() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

}  // namespace kelmoth::testing
