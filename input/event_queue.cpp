/*
 * Each new event is compared with the queue's last one alone, so a move, a press and another move
 * stay three entries in order.
 */
#include "input/event_queue.h"

namespace kelmoth {

namespace {

bool repeats_news(InputKind kind) {
    switch (kind) {
        case InputKind::Leave:
        case InputKind::PointerOther:
        case InputKind::Exposed:
        case InputKind::ScreenChanged:
            return true;
        default:
            return false;
    }
}

}  // namespace

void queue_event(std::vector<InputEvent>& queue, const InputEvent& event) {
    if (!queue.empty() && queue.back().kind == event.kind) {
        if (event.kind == InputKind::Move) {
            queue.back() = event;  // the pointer is where the last move took it
            return;
        }
        // The earlier entry stays and the new one is dropped, with its own fields.
        if (repeats_news(event.kind)) return;
    }
    queue.push_back(event);
}

}  // namespace kelmoth
