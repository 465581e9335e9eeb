/*
 * Checks which start-up failures are put down to a lack of memory or file descriptors, and when
 * the sound library's messages are sent to the system log. Both depend on state of the whole
 * process, its descriptor limit and its environment, so each test changes that state briefly and
 * puts it back or clears it.
 */
#include "sdl/start_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kelmoth {
namespace {

TEST(ResourceShortage, NamesMemoryFromTheLibrarysMessage) {
    EXPECT_EQ(resource_shortage("Out of memory"), "out of memory");
    EXPECT_EQ(resource_shortage("Couldn't open X11 display"), std::nullopt);
}

// Leaves this process exactly `spare` descriptors, for the life of the
// object: the gaps below the highest open one are filled, and the limit set
// just above it.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 2;
        // The highest number is settled before any gap is filled; descriptors from 1024 up are not
        // looked at.
        for (int fd = 3; fd < 1024; ++fd)
            if (fcntl(fd, F_GETFD) != -1) highest = fd;
        // open returns the lowest free number, so going upwards each filler lands in the very gap
        // just found.
        for (int fd = 3; fd < highest; ++fd)
            if (fcntl(fd, F_GETFD) == -1) fillers_.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
        // The limit is one above the largest number allowed: with 5 the highest and 1 spare it is
        // 7, leaving only 6. The hard limit is kept, so the destructor can raise the soft one
        // again.
        const rlimit lowered{static_cast<rlim_t>(highest + 1 + spare), saved_.rlim_max};
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() {
        setrlimit(RLIMIT_NOFILE, &saved_);
        for (int fd : fillers_) close(fd);
    }

private:
    rlimit saved_{};
    std::vector<int> fillers_;
};

TEST(ResourceShortage, NamesTooFewDescriptorsAndOnlyThen) {
    {
        // Each limit has its own block, so it is lifted before the next one counts descriptors.
        DescriptorLimit limit(1);
        const auto shortage = resource_shortage("");
        ASSERT_TRUE(shortage.has_value());
        EXPECT_NE(shortage->find("too few file descriptors: 1 free"), std::string::npos) << *shortage;
    }
    {
        DescriptorLimit limit(3);
        EXPECT_TRUE(resource_shortage("").has_value()) << "the display, the signals' pipe and a font take four";
    }
    {
        DescriptorLimit limit(4);
        EXPECT_EQ(resource_shortage(""), std::nullopt) << "four are enough";
    }
    EXPECT_EQ(resource_shortage(""), std::nullopt);
}

TEST(SoundLibraryMessages, GoToTheSystemLogUnlessTheUserAskedForThem) {
    const auto syslog_asked = [](const char* pulse_log) {
        // Cleared first, so that if it is set afterwards, the call below did it.
        unsetenv("PULSE_LOG_SYSLOG");
        if (pulse_log)
            setenv("PULSE_LOG", pulse_log, 1);
        else
            unsetenv("PULSE_LOG");
        keep_sound_library_messages_off_the_terminal();
        const bool asked = std::getenv("PULSE_LOG_SYSLOG") != nullptr;
        unsetenv("PULSE_LOG_SYSLOG");
        unsetenv("PULSE_LOG");
        return asked;
    };
    EXPECT_TRUE(syslog_asked(nullptr));
    EXPECT_FALSE(syslog_asked("4")) << "a user debugging the sound sees its messages";
}

}  // namespace
}  // namespace kelmoth
