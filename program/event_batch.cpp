#include "program/event_batch.h"

namespace kelmoth {

std::vector<bool> events_to_handle(std::span<const EventKind> kinds) {
    std::vector<bool> handle(kinds.size(), false);
    // Walking back, each run of pointer events keeps its last move and a
    // leave that comes after that move.
    bool move_kept = false, leave_kept = false;
    for (std::size_t i = kinds.size(); i-- > 0;) {
        switch (kinds[i]) {
            case EventKind::Other:
                handle[i] = true;
                move_kept = leave_kept = false;  // a new run begins before it
                break;
            case EventKind::SceneMove:
                handle[i] = !move_kept;
                move_kept = true;
                break;
            case EventKind::SceneLeave:
                handle[i] = !move_kept && !leave_kept;
                leave_kept = true;
                break;
            case EventKind::PointerOther:
                break;
        }
    }
    return handle;
}

}  // namespace kelmoth
