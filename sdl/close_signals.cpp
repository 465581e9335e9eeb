#include "sdl/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kelmoth {

namespace {

int write_end = -1;  // for the handler, which may use nothing else

void request_close(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = write(write_end, &byte, 1);  // a full pipe already says it
    errno = saved;
}

constexpr int kCaught[] = {SIGINT, SIGTERM};

}  // namespace

CloseSignals::CloseSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_end_ = ends[0];
    write_end = ends[1];
    struct sigaction action {};
    action.sa_handler = request_close;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCaught) sigaction(signal, &action, nullptr);
}

CloseSignals::~CloseSignals() {
    if (!ready()) return;
    for (const int signal : kCaught) std::signal(signal, SIG_DFL);
    close(read_end_);
    close(write_end);
    write_end = -1;
}

bool CloseSignals::take() {
    char bytes[16];
    bool came = false;
    while (ready() && read(read_end_, bytes, sizeof bytes) > 0) came = true;
    return came;
}

}  // namespace kelmoth
