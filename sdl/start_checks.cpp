#include "sdl/start_checks.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/program_words.h"

namespace kelmoth {

namespace {

// What a start takes beyond stdin, stdout and stderr: the display's
// connection, the two ends of the signals' pipe, a font file at a time.
// Fewer free than this and the libraries fail with messages about something
// else (fontconfig's own among them).
constexpr rlim_t kDescriptorsNeeded = 4;

// Free descriptors below the process's limit, or nullopt if the limit is too
// high to be the trouble.
std::optional<rlim_t> free_descriptors(rlim_t& limit) {
    rlimit limits{};
    if (getrlimit(RLIMIT_NOFILE, &limits) != 0 || limits.rlim_cur > 4096) return std::nullopt;
    limit = limits.rlim_cur;
    rlim_t free = 0;
    for (rlim_t fd = 0; fd < limit; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) == -1) ++free;
    return free;
}

}  // namespace

bool display_answers(std::chrono::milliseconds patience) {
    struct Attempt {
        std::mutex mutex;
        std::condition_variable ended;
        bool over = false;
    };
    auto attempt = std::make_shared<Attempt>();
    std::thread connect([attempt] {
        if (Display* display = XOpenDisplay(nullptr)) XCloseDisplay(display);
        std::lock_guard lock(attempt->mutex);
        attempt->over = true;
        attempt->ended.notify_all();
    });
    std::unique_lock lock(attempt->mutex);
    if (attempt->ended.wait_for(lock, patience, [&] { return attempt->over; })) {
        lock.unlock();
        connect.join();
        return true;
    }
    connect.detach();  // blocked in the server's silence; the process ends soon
    return false;
}

void never_launch_session_bus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat bus{};
        const std::string path = std::string(runtime) + "/bus";
        if (stat(path.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;  // the session's own bus
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void keep_sound_library_messages_off_the_terminal() {
    if (std::getenv("PULSE_LOG")) return;
    setenv("PULSE_LOG_SYSLOG", "1", 0);
}

std::optional<std::string> resource_shortage(std::string_view library_message) {
    if (library_message.find("Out of memory") != std::string_view::npos) return std::string(kOutOfMemory);
    rlim_t limit = 0;
    const auto free = free_descriptors(limit);
    if (free && *free < kDescriptorsNeeded)
        return "too few file descriptors: " + std::to_string(*free) + " free of a limit of " +
               std::to_string(limit) + " (ulimit -n)";
    return std::nullopt;
}

}  // namespace kelmoth
