// The scene half of the window services: Form1's drawing, controls and block
// copies (kept in a Scene), the timers as deadlines, errors and the end of
// the program. The program's services (program/program_services.h) derive
// from this and add the windows themselves, pointers, resources and sound.
#pragma once

#include <array>
#include <optional>

#include "core/services.h"
#include "scene/deadline_timer.h"
#include "scene/scene.h"

namespace kelmoth {

class SceneServices : public WindowServices {
public:
    SceneServices();

    // For the event dispatch and the platform's loop.
    bool ended() const { return ended_; }
    const layout::ControlStates& controls() const { return scene_.controls(); }
    const Scene& scene() const { return scene_; }
    DeadlineTimer& timer(Timer timer) { return timers_[static_cast<std::size_t>(timer)]; }
    const DeadlineTimer& timer(Timer timer) const { return timers_[static_cast<std::size_t>(timer)]; }
    // The shortest interval among the running timers; nullopt if none runs.
    std::optional<DeadlineTimer::Duration> shortest_running_interval() const;
    // The pointer is over Form1 at `point` (design pixels), or outside it.
    void pointer_moved(std::optional<ScenePoint> point);
    // The window system lost the scene window's pixels: all show again.
    void scene_exposed() { scene_.changed_all(); }
    // The screen or its monitors changed: cover the monitor again, and scale
    // and centre the scene on it.
    virtual void fit_to_screen() = 0;

    SizeF drawing_area_size(Window window) override;
    DeviceContext device_context(Drawable drawable) override;
    void set_fore_colour(Window window, Colour colour) override;
    void set_fill_colour(Window window, Colour colour) override;
    void draw_circle(Window window, float x, float y, float radius) override;
    void clear_window(Window window) override;
    void set_pointer_style(Window window, PointerStyle style) override;
    void set_visible(Control control, bool visible) override;
    float left(Control control) override;
    float top(Control control) override;
    void move(Control control, float left, float top) override;
    void set_timer_enabled(Timer timer, bool enabled) override;
    std::int32_t bit_blt(DeviceContext dest, int x, int y, int width, int height,
                         DeviceContext src, int sx, int sy, std::uint32_t rop) override;
    void end_program() override;
    [[noreturn]] void raise_error(std::int32_t number, const std::string& source,
                                  const std::string& description) override;

protected:
    // Now on the clock the timers' deadlines are on.
    virtual DeadlineTimer::TimePoint now() { return DeadlineTimer::Clock::now(); }
    // Form1 now exists with these pictures: its timers start as designed.
    void create_scene(ScenePictures pictures);
    // The backdrop's drawing area in its own pixels.
    virtual SizeF backdrop_size() = 0;
    // Shows the pointer the scene asks for now (Scene::pointer_choice).
    virtual void show_pointer() = 0;
    // Takes the windows off the screen for good.
    virtual void close_windows() = 0;

    Scene scene_;

private:
    void require_scene(const char* source) const;

    std::array<DeadlineTimer, 3> timers_;
    bool ended_ = false;
};

}  // namespace kelmoth
