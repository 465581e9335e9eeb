#include "input/event_batch.h"

namespace kelmoth {

void events_to_handle(std::span<const EventKind> kinds, std::vector<bool>& handle) {
    handle.assign(kinds.size(), false);
    // Walking back, each run of pointer events keeps the last move of each
    // stretch of moves to one receiver, and a leave after its last move.
    // The receiver of the earliest move kept so far in this run; Other: none.
    EventKind move_kept = EventKind::Other;
    bool leave_kept = false;
    for (std::size_t i = kinds.size(); i-- > 0;) {
        switch (kinds[i]) {
            case EventKind::Other:
                handle[i] = true;
                move_kept = EventKind::Other;  // a new run begins before it
                leave_kept = false;
                break;
            case EventKind::SceneMove:
            case EventKind::ControlMove:
                handle[i] = move_kept != kinds[i];
                move_kept = kinds[i];
                break;
            case EventKind::SceneLeave:
                handle[i] = move_kept == EventKind::Other && !leave_kept;
                leave_kept = true;
                break;
            case EventKind::PointerOther:
                break;
        }
    }
}

}  // namespace kelmoth
