#include "input/event_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmoth {
namespace {

// A batch written one letter an event: m a move over the bare scene, c a move
// over a control, l a leave of the scene, p any other pointer event, o
// anything else. The expectation
// marks the events handled with their letter and the dropped ones with '.'.
std::vector<EventKind> batch(const std::string& letters) {
    std::vector<EventKind> kinds;
    for (char letter : letters)
        kinds.push_back(letter == 'm'   ? EventKind::SceneMove
                        : letter == 'c' ? EventKind::ControlMove
                        : letter == 'l' ? EventKind::SceneLeave
                        : letter == 'p' ? EventKind::PointerOther
                                        : EventKind::Other);
    return kinds;
}

std::string handled(const std::string& letters) {
    std::vector<bool> flags{true, true, true};  // a batch before: its flags all go
    events_to_handle(batch(letters), flags);
    std::string shown;
    for (std::size_t i = 0; i < letters.size(); ++i) shown += flags[i] ? letters[i] : '.';
    return shown;
}

TEST(EventsToHandle, KeepTheLastMoveToEachReceiverAndALaterLeaveOfEachRunAndEverythingElse) {
    const struct {
        const char* batch;
        const char* handled;
    } cases[] = {
        {"", ""},
        {"m", "m"},
        {"mmmm", "...m"},
        {"mlpmlpm", "......m"},    // crossing the edge: where the pointer is now
        {"mlpmlp", "...ml."},      // ends outside: the last place inside, then the leave
        {"mlpl", "m..l"},          // of the leaves after the last move, one
        {"ppp", "..."},
        {"mmomm", ".mo.m"},        // a press sees the pointer where it was pressed
        {"lomlo", "lomlo"},
        {"ooo", "ooo"},
        {"mlmlmlomlmlml", "....mlo....ml"},
        {"mmcc", ".m.c"},          // the last point over Form1 before the control
        {"ccmm", ".c.m"},
        {"mcmc", "mcmc"},          // each stretch of moves to one receiver
        {"mlmc", "..mc"},
        {"mcml", "mcml"},
        {"cccl", "..cl"},
    };
    for (const auto& c : cases) EXPECT_EQ(handled(c.batch), c.handled) << "batch " << c.batch;
}

}  // namespace
}  // namespace kelmoth
