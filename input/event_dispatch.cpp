#include "input/event_dispatch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace kelmoth {

namespace {

using layout::index_of;

// The moon moves about 2 px per orbit tick: a release a few pixels off the
// moon still completes the click.
constexpr float kClickSlack = 4;

bool within(const layout::ControlState& box, float x, float y) {
    const float left = static_cast<float>(layout::to_pixel(box.left));
    const float top = static_cast<float>(layout::to_pixel(box.top));
    return x >= left - kClickSlack && x < left + box.width + kClickSlack && y >= top - kClickSlack &&
           y < top + box.height + kClickSlack;
}

EventKind batch_kind(const InputEvent& event, const layout::ControlStates& controls) {
    switch (event.kind) {
        case InputKind::Move:
            return layout::control_at(controls, event.x, event.y) ? EventKind::ControlMove : EventKind::SceneMove;
        case InputKind::Leave: return EventKind::SceneLeave;
        case InputKind::PointerOther: return EventKind::PointerOther;
        default: return EventKind::Other;
    }
}

}  // namespace

void EventDispatch::handle_batch(std::span<const InputEvent> events, DeadlineTimer::TimePoint now,
                                 const std::function<void(std::size_t)>& native) {
    // Controls move only on timer ticks, after the batch: the receiver of a
    // move is the same now as when it is handled.
    kinds_.clear();
    for (const InputEvent& event : events) kinds_.push_back(batch_kind(event, services_.controls()));
    events_to_handle(kinds_, wanted_);
    for (std::size_t i = 0; i < events.size() && !services_.ended(); ++i)
        if (wanted_[i]) handle(events[i], now, native);
}

void EventDispatch::handle(const InputEvent& event, DeadlineTimer::TimePoint now,
                           const std::function<void(std::size_t)>& native) {
    switch (event.kind) {
        case InputKind::Move: move(event); break;
        case InputKind::Leave: services_.pointer_moved(std::nullopt); break;
        case InputKind::Press: press(event, now); break;
        case InputKind::Release: release(event, now); break;
        case InputKind::QuitKey:
            // The very same handler as a left press on the quit button.
            run_handler([&] { handlers_.image2_mouse_down(buttons::kLeft, event.shift, 0, 0); });
            break;
        case InputKind::Close:
            // Either window closing ends the program: the backdrop is never
            // left on screen without the scene.
            services_.end_program();
            break;
        case InputKind::Exposed: services_.scene_exposed(); break;
        case InputKind::ScreenChanged:
            // Fitted after the batch, or once the spacing since the last fit is over.
            if (!screen_fit_due_)
                screen_fit_due_ = screen_fitted_ ? std::max(now, *screen_fitted_ + kScreenFitSpacing) : now;
            break;
        case InputKind::Native:
            // The window system's own business (a screen change, an expose)
            // is guarded like a handler: an error in it is reported, and the
            // program goes on.
            if (native) run_handler([&] { native(event.native); });
            break;
        case InputKind::PointerOther: break;
    }
}

void EventDispatch::move(const InputEvent& event) {
    services_.pointer_moved(ScenePoint{event.x, event.y});
    if (layout::control_at(services_.controls(), event.x, event.y)) return;  // a control takes this move
    run_handler([&] { handlers_.form1_mouse_move(event.button, event.shift, event.x, event.y); });
}

const layout::ControlStates& EventDispatch::controls_met(const InputEvent& event) const {
    const DeadlineTimer::TimePoint* changed = shown_.last_noted();
    if (!event.when || !changed || *event.when >= *changed) return services_.controls();
    return *shown_.at(*event.when);
}

void EventDispatch::press(const InputEvent& event, DeadlineTimer::TimePoint now) {
    const layout::ControlStates& controls = controls_met(event);
    const auto control = layout::control_at(controls, event.x, event.y);
    if (control == Control::Image2) {
        const auto& quit = controls[index_of(Control::Image2)];
        run_handler([&] {
            handlers_.image2_mouse_down(event.button, event.shift, event.x - layout::to_pixel(quit.left),
                                        event.y - layout::to_pixel(quit.top));
        });
    } else if (control == Control::Image3 && event.button == buttons::kLeft) {
        moon_pressed_ = MoonPress{controls[index_of(Control::Image3)], event.when.value_or(now)};
    }
}

// A click on the moon: a left press on it, and a release on it (a few pixels
// of slack) where it is at the release, or, for a quick click, where it was
// at the press; each judged at the moment it happened. The moon must still
// show: a click on a moon gone since (a run begun) is too late.
void EventDispatch::release(const InputEvent& event, DeadlineTimer::TimePoint now) {
    const auto pressed = std::exchange(moon_pressed_, std::nullopt);
    const auto& moon = controls_met(event)[index_of(Control::Image3)];
    if (event.button != buttons::kLeft || !pressed || !moon.visible ||
        !services_.controls()[index_of(Control::Image3)].visible)
        return;
    const bool quick = event.when.value_or(now) - pressed->when <= kQuickClick;
    if (within(moon, event.x, event.y) || (quick && within(pressed->moon, event.x, event.y)))
        run_handler([&] { handlers_.image3_click(); });
}

void EventDispatch::fire_due_timers(DeadlineTimer::TimePoint now) {
    if (screen_fit_due_ && *screen_fit_due_ <= now && !services_.ended()) {
        screen_fit_due_.reset();
        screen_fitted_ = now;
        run_handler([&] { services_.fit_to_screen(); });
    }
    for (Timer which : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) {
        if (services_.ended()) return;
        if (services_.timer(which).take_tick(now)) run_handler([&] { handlers_.tick(which); });
    }
    shown_.note(now, services_.controls());
}

std::optional<int> EventDispatch::milliseconds_to_next_deadline(DeadlineTimer::TimePoint now) const {
    using namespace std::chrono;
    std::optional<DeadlineTimer::TimePoint> next;
    for (Timer which : {Timer::Timer1, Timer::Timer2, Timer::Timer3}) {
        const DeadlineTimer& timer = services_.timer(which);
        if (timer.enabled() && (!next || timer.deadline() < *next)) next = timer.deadline();
    }
    if (screen_fit_due_ && !services_.ended() && (!next || *screen_fit_due_ < *next)) next = screen_fit_due_;
    if (!next) return std::nullopt;
    if (*next <= now) return 0;
    return static_cast<int>(ceil<milliseconds>(*next - now).count());
}

}  // namespace kelmoth
