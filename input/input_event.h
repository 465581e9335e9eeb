// The program's own input events: what each platform turns its window
// system's events into before the event dispatch sees them.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <cstdint>

namespace kelmoth {

enum class InputKind {
    Move,          // the pointer moved over the scene
    Leave,         // the pointer left the scene
    PointerOther,  // it entered a window, or moved over the backdrop: nothing to do
    Press,         // a button went down over the scene
    Release,       // a button came up (the scene has the pointer until then)
    QuitKey,       // Escape: the quit button, from the keyboard
    Close,         // the user, the session or a signal asks the program to close
    Exposed,       // the scene window's pixels were lost: show them all again
    ScreenChanged, // the screen, its monitors or their scale changed
    Native,        // the platform's own business (a repaint, the screen changed...)
};

// Codes of the buttons and shift keys as the handlers receive them.
namespace buttons {
constexpr std::int16_t kLeft = 1;
constexpr std::int16_t kRight = 2;
constexpr std::int16_t kMiddle = 4;
}  // namespace buttons
namespace shift_keys {
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;
}  // namespace shift_keys

struct InputEvent {
    InputKind kind = InputKind::Native;
    float x = 0;  // where: the scene window's pixels from the platform, the design's in the dispatch
    float y = 0;
    std::int16_t button = 0;  // Press, Release: that button; Move: the buttons held
    std::int16_t shift = 0;   // the shift keys held
    std::size_t native = 0;   // Native: which of the platform's events, for it to handle
    // Press, Release: when it happened, where the window system tells and
    // may hand it over late; otherwise it counts as happening when read.
    std::optional<std::chrono::steady_clock::time_point> when{};
};

}  // namespace kelmoth
