#include "scene/scene_services.h"

namespace kelmoth {

namespace {

// The design's timers, indexed by Timer.
std::array<DeadlineTimer, 3> design_timers() {
    static_assert(layout::kTimers[0].timer == Timer::Timer1 && layout::kTimers[1].timer == Timer::Timer2 &&
                  layout::kTimers[2].timer == Timer::Timer3);
    return {DeadlineTimer(layout::kTimers[0].interval), DeadlineTimer(layout::kTimers[1].interval),
            DeadlineTimer(layout::kTimers[2].interval)};
}

}  // namespace

SceneServices::SceneServices() : timers_(design_timers()) {}

void SceneServices::create_scene(ScenePictures pictures) {
    scene_.create(std::move(pictures));
    const auto started = now();
    for (const layout::TimerDesign& design : layout::kTimers) timer(design.timer).set_enabled(design.running, started);
}

void SceneServices::require_scene(const char* source) const {
    if (!scene_.created()) throw RaisedError(errors::kOperationFailed, source, "Form1 does not exist");
}

void SceneServices::pointer_moved(std::optional<ScenePoint> point) {
    scene_.pointer_at(point);
    show_pointer();
}

SizeF SceneServices::drawing_area_size(Window window) {
    if (window == Window::Form2) return backdrop_size();
    require_scene("drawing_area_size");
    // The design's pixels, whatever the scale on screen.
    return {static_cast<float>(layout::kForm1.width), static_cast<float>(layout::kForm1.height)};
}

DeviceContext SceneServices::device_context(Drawable drawable) {
    require_scene("device_context");
    return Scene::context_of(drawable);
}

void SceneServices::set_fore_colour(Window, Colour colour) {
    scene_.set_fore_colour(colour);
}

void SceneServices::set_fill_colour(Window, Colour colour) {
    scene_.set_fill_colour(colour);
}

void SceneServices::draw_circle(Window window, float x, float y, float radius) {
    if (window != Window::Form1) return;  // nothing is ever drawn on the backdrop
    require_scene("draw_circle");
    scene_.draw_circle(x, y, radius);
}

void SceneServices::clear_window(Window window) {
    if (window != Window::Form1) return;
    require_scene("clear_window");
    scene_.clear();
}

void SceneServices::set_pointer_style(Window, PointerStyle style) {
    scene_.set_pointer_style(style);
    show_pointer();
}

void SceneServices::set_visible(Control control, bool visible) {
    scene_.set_visible(control, visible);
    show_pointer();
}

float SceneServices::left(Control control) { return scene_.control(control).left; }

float SceneServices::top(Control control) { return scene_.control(control).top; }

void SceneServices::move(Control control, float left, float top) {
    if (scene_.move(control, left, top)) show_pointer();
}

std::optional<DeadlineTimer::Duration> SceneServices::shortest_running_interval() const {
    std::optional<DeadlineTimer::Duration> shortest;
    for (const DeadlineTimer& each : timers_) {
        if (each.enabled() && (!shortest || each.interval() < *shortest)) shortest = each.interval();
    }
    return shortest;
}

void SceneServices::set_timer_enabled(Timer which, bool enabled) {
    timer(which).set_enabled(enabled, now());
}

std::int32_t SceneServices::bit_blt(DeviceContext dest, int x, int y, int width, int height,
                                    DeviceContext src, int sx, int sy, std::uint32_t rop) {
    return scene_.bit_blt(dest, x, y, width, height, src, sx, sy, rop) ? 1 : 0;
}

void SceneServices::end_program() {
    if (ended_) return;
    ended_ = true;
    for (DeadlineTimer& each : timers_) each.set_enabled(false, {});
    close_windows();
}

void SceneServices::raise_error(std::int32_t number, const std::string& source,
                                const std::string& description) {
    throw RaisedError(number, source, description);
}

}  // namespace kelmoth
