// Which events of a batch read from the window system reach the handlers.
//
// A pointer sweeping over the scene's edge sends moves, leaves and enters by
// the thousand a second; the handlers need only where the pointer is now.
// Within each run of pointer events that nothing else interrupts, the last
// move of each stretch of moves to one receiver goes on (so a move over Form1
// followed by moves onto a control still gives Form1 its last point), and a
// leave after the last move (so the pointer's last place inside and its going
// out are both seen). Presses, releases and every other event keep their
// place and order.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kelmoth {

enum class EventKind {
    SceneMove,     // the pointer moved over the bare scene: Form1's move
    ControlMove,   // the pointer moved over one of the scene's controls
    SceneLeave,    // the pointer left the scene
    PointerOther,  // enters, moves over the backdrop: nothing to do
    Other,         // everything else: handled in order, never dropped
};

// One flag per event of `kinds`, in `handle`: true where the event is to be
// handled. `handle` keeps its capacity from batch to batch.
void events_to_handle(std::span<const EventKind> kinds, std::vector<bool>& handle);

}  // namespace kelmoth
