#include "tests/support/virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kelmoth::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a busy machine may take many seconds to start a server.
constexpr auto kStartTimeout = std::chrono::seconds(60);

int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the display number the server writes to `fd` once it is ready: the
// digits and then a newline, which may come in separate writes. Reading up
// to the newline keeps the pipe open until the server has written it all.
// Empty if the server closed the pipe or the deadline passed first.
std::string read_display_number(int fd, Clock::time_point deadline) {
    std::string line;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, milliseconds_until(deadline));
        if (polled < 0 && errno == EINTR) continue;  // a signal, not the server
        if (polled <= 0) return {};
        char byte = 0;
        const ssize_t got = read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) return {};
        if (byte == '\n') return line;
        line += byte;
    }
}

std::string contents_of(int fd) {
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

}  // namespace

VirtualDisplay::VirtualDisplay(std::vector<std::string> arguments) : arguments_(std::move(arguments)) { start(); }

void VirtualDisplay::start() {
    FILE* output = std::tmpfile();
    if (!output) return fail("a file for the server's output");
    server_output_ = dup(fileno(output));
    std::fclose(output);

    int number_pipe[2];
    if (pipe(number_pipe) != 0) return fail("a pipe for the display number");
    const pid_t child = fork();
    if (child == 0) {
        close(number_pipe[0]);
        dup2(server_output_, STDOUT_FILENO);
        dup2(server_output_, STDERR_FILENO);
        const std::string fd = std::to_string(number_pipe[1]);
        // No reset when the last client goes: the check below is one, and a
        // server resetting after it refuses the next for a moment.
        std::vector<std::string> words = {"Xvfb",       "-displayfd", fd,    "-screen", "0",
                                          "640x480x24", "-nolisten",  "tcp", "-noreset"};
        words.insert(words.end(), arguments_.begin(), arguments_.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        std::perror("cannot run Xvfb");
        _exit(127);
    }
    close(number_pipe[1]);
    if (child < 0) {
        close(number_pipe[0]);
        return fail("a process for the server");
    }
    server_ = child;

    const auto deadline = Clock::now() + kStartTimeout;
    const std::string number = read_display_number(number_pipe[0], deadline);
    close(number_pipe[0]);
    if (number.empty()) return fail("Xvfb to write its display number");

    // The server writes its number once it listens; opening a connection
    // proves it takes clients.
    const std::string name = ":" + number;
    Display* client = XOpenDisplay(name.c_str());
    if (!client) return fail("a connection to " + name);
    XCloseDisplay(client);
    name_ = name;
}

void VirtualDisplay::fail(const std::string& awaited) {
    failure_ = "waited for " + awaited;
    if (server_ > 0) {
        // A server that closed its end of the pipe is on its way out: give it
        // a moment to be reaped, so its exit status can be told.
        int status = 0;
        pid_t reaped = 0;
        for (const auto until = Clock::now() + std::chrono::seconds(2);
             (reaped = waitpid(server_, &status, WNOHANG)) == 0 && Clock::now() < until;)
            usleep(10'000);
        if (reaped == server_) {
            server_ = -1;
            failure_ += WIFEXITED(status) ? "; Xvfb exited with status " + std::to_string(WEXITSTATUS(status))
                                          : "; Xvfb was ended by signal " + std::to_string(WTERMSIG(status));
        }
    }
    if (server_output_ >= 0) failure_ += "; Xvfb printed: " + contents_of(server_output_);
}

void VirtualDisplay::stop() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        server_ = -1;
    }
    if (server_output_ >= 0) close(server_output_);
    server_output_ = -1;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

}  // namespace kelmoth::testing
