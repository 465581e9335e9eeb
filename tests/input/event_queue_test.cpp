#include "input/event_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmoth {
namespace {

// Events written one letter each: m a move (its x the letter's place), l a
// leave, x an expose, s a screen change, p a press, q the quit key. The
// queue is read back the same way, moves as m.
std::string queued(const std::string& letters, std::vector<float>* moves_at = nullptr) {
    std::vector<InputEvent> queue;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char letter = letters[i];
        const InputKind kind = letter == 'm'   ? InputKind::Move
                               : letter == 'l' ? InputKind::Leave
                               : letter == 'x' ? InputKind::Exposed
                               : letter == 's' ? InputKind::ScreenChanged
                               : letter == 'p' ? InputKind::Press
                                               : InputKind::QuitKey;
        queue_event(queue, {.kind = kind, .x = static_cast<float>(i)});
    }
    std::string shown;
    for (const InputEvent& event : queue) {
        shown += "mlxspq"[static_cast<int>(event.kind == InputKind::Move        ? 0
                                           : event.kind == InputKind::Leave       ? 1
                                           : event.kind == InputKind::Exposed     ? 2
                                           : event.kind == InputKind::ScreenChanged ? 3
                                           : event.kind == InputKind::Press       ? 4
                                                                                   : 5)];
        if (moves_at && event.kind == InputKind::Move) moves_at->push_back(event.x);
    }
    return shown;
}

TEST(EventQueue, ARunOfMovesIsItsLastPosition) {
    std::vector<float> moves_at;
    EXPECT_EQ(queued("mmmpmm", &moves_at), "mpm");
    EXPECT_EQ(moves_at, (std::vector<float>{2, 5}));
}

TEST(EventQueue, ARunOfLeavesExposesOrScreenChangesIsOne) {
    EXPECT_EQ(queued("llxxxss"), "lxs");
}

TEST(EventQueue, PressesQuitKeysAndCrossingsKeepTheirPlaceAndOrder) {
    EXPECT_EQ(queued("ppqq"), "ppqq");
    EXPECT_EQ(queued("mlmlm"), "mlmlm");
}

}  // namespace
}  // namespace kelmoth
