// The program's rules for input and timers, the same on every platform: which
// control takes a press, what makes a click on the moon, which moves reach
// Form1, and the timers as deadlines. The program's loop
// (program/run_program.h) hands it each batch a platform read, fires the due
// timers after every batch, and sleeps in the platform's wait until the next
// deadline. However fast events come, due timers fire, and the queue empties
// faster than it fills.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "input/controls_shown.h"
#include "input/event_batch.h"
#include "input/handlers.h"
#include "input/input_event.h"
#include "core/program_words.h"
#include "scene/scene_services.h"

namespace kelmoth {

class EventDispatch {
public:
    // Events read in one go before the timers get their turn.
    static constexpr std::size_t kBatchSize = 256;

    EventDispatch(SceneServices& services, Handlers handlers)
        : services_(services), handlers_(std::move(handlers)) {
        kinds_.reserve(kBatchSize);
        wanted_.reserve(kBatchSize);
    }

    // How long a release may follow a press on the moon and still count
    // where the moon was at the press.
    static constexpr std::chrono::milliseconds kQuickClick{300};
    // The least time between two fits to the screen: a storm of screen
    // changes (a monitor being dragged, a resize tool) costs a fit now and
    // then, and the last change is always fitted.
    static constexpr std::chrono::milliseconds kScreenFitSpacing{250};

    // Handles a batch read at `now` in order, pointer moves merged
    // (input/event_batch.h); the platform's own events go to `native`.
    // Stops once the program ends.
    void handle_batch(std::span<const InputEvent> events, DeadlineTimer::TimePoint now,
                      const std::function<void(std::size_t)>& native = {});
    // Fits the scene to a changed screen if one is due, then fires each
    // timer due at `now`, Timer1 first.
    void fire_due_timers(DeadlineTimer::TimePoint now);
    // Whole milliseconds from `now` to the next timer's deadline or screen
    // fit, rounded up so the loop never wakes early and spins; nullopt while
    // neither is waiting.
    std::optional<int> milliseconds_to_next_deadline(DeadlineTimer::TimePoint now) const;

private:
    struct MoonPress {
        layout::ControlState moon;  // where the moon was
        DeadlineTimer::TimePoint when;
    };

    void handle(const InputEvent& event, DeadlineTimer::TimePoint now,
                const std::function<void(std::size_t)>& native);
    void press(const InputEvent& event, DeadlineTimer::TimePoint now);
    void release(const InputEvent& event, DeadlineTimer::TimePoint now);
    void move(const InputEvent& event);
    // The controls a press or release met: those showing when it happened.
    const layout::ControlStates& controls_met(const InputEvent& event) const;

    SceneServices& services_;
    Handlers handlers_;
    // The left button's press on the moon, waiting for the release that
    // makes the click.
    std::optional<MoonPress> moon_pressed_;
    // The controls as they changed from tick to tick.
    ControlsShown shown_;
    // A batch's kinds of event and which of them to handle, kept from batch
    // to batch: a run allocates nothing.
    std::vector<EventKind> kinds_;
    std::vector<bool> wanted_;
    // When the screen's last change is to be fitted, and when it last was.
    std::optional<DeadlineTimer::TimePoint> screen_fit_due_;
    std::optional<DeadlineTimer::TimePoint> screen_fitted_;
};

}  // namespace kelmoth
