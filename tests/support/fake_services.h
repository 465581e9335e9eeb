// The recording double of the window services: each call the handlers make
// is logged as one line ("move Image3 -35.994 298.586") and then carried out
// by the program's own services (ProgramServices) over the recording
// platform, so the state the handlers see (where the controls are, which
// timers run, the scene's pixels) is the program's, with no value of the
// design copied here. Any operation named in `failing` throws first, the way
// the window system would; resources can be replaced for a test.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/services.h"
#include "program/program_services.h"
#include "tests/support/recording_platform.h"

namespace kelmoth::testing {

struct DrawnCircle {
    float x, y, radius;
    Colour fore, fill;
};

class FakeServices : public WindowServices {
public:
    // Started as the platform starts the program, but with no load handler
    // run: both windows and Form1's scene exist, the log is empty.
    FakeServices();
    // Nothing created yet: the first show of Form2 starts the program.
    struct Unstarted {};
    explicit FakeServices(Unstarted);

    // Runs when a window is created by its first show (the load event).
    std::function<void(Window)> on_load;

    // Operations named here (e.g. "set_custom_pointer") throw RaisedError.
    std::set<std::string> failing;

    // False: calls are not logged and no circle or sound is kept, for runs
    // of millions of events.
    bool keep_log = true;

    // What the handlers asked for so far.
    std::vector<std::string> log;
    std::vector<DrawnCircle> circles;
    std::map<Window, bool> enabled_window;
    Colour fore = 0, fill = 0;
    int blits = 0, clears = 0;
    std::vector<std::uint32_t> sound_flags;         // one entry per play_sound call
    std::vector<std::vector<std::uint8_t>> sounds;  // the bytes each call saw
    // "CUSTOM" resources that replace the program's own for this test.
    std::map<int, std::vector<std::uint8_t>> replaced_resources;
    std::set<int> missing_resources;  // "CUSTOM" resources this test's program lacks

    // The program's state, as its own services keep it.
    bool ended() const { return program_.ended(); }
    bool timer_on(Timer timer) const { return program_.timer(timer).enabled(); }
    bool shown(Control control) const { return program_.scene().control(control).visible; }
    float left_of(Control control) const { return program_.scene().control(control).left; }
    float top_of(Control control) const { return program_.scene().control(control).top; }
    PointerStyle pointer_style() const { return program_.scene().pointer_style(); }
    // The "CUSTOM" resource as a handler loads it now.
    std::vector<std::uint8_t> resource(int id);
    long pictures_alive() const;  // pointer pictures loaded and not yet released
    // The program's own services under the log, for the event dispatch.
    ProgramServices& program() { return program_; }
    // Moves a control as a timer would, without a log line.
    void place(Control control, float left, float top) { program_.move(control, left, top); }

    // The log lines that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const { return lines_starting(log, prefix); }

    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    SizeF drawing_area_size(Window window) override;
    DeviceContext device_context(Drawable drawable) override;
    void set_fore_colour(Window window, Colour colour) override;
    void set_fill_colour(Window window, Colour colour) override;
    void draw_circle(Window window, float x, float y, float radius) override;
    void clear_window(Window window) override;
    void set_pointer_style(Window window, PointerStyle style) override;
    void set_custom_pointer(Window window, PictureRef picture) override;
    void set_visible(Control control, bool visible) override;
    float left(Control control) override;
    float top(Control control) override;
    void move(Control control, float left, float top) override;
    void set_timer_enabled(Timer timer, bool enabled) override;
    std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) override;
    PictureRef load_resource_icon(int id) override;
    std::int32_t bit_blt(DeviceContext dest, int x, int y, int width, int height,
                         DeviceContext src, int sx, int sy, std::uint32_t rop) override;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override;
    void end_program() override;
    [[noreturn]] void raise_error(std::int32_t number, const std::string& source,
                                  const std::string& description) override;

private:
    void record(const std::string& operation, const std::string& arguments = "");

    RecordingPlatform platform_;
    ProgramServices program_{platform_};
    // Every pointer picture loaded, with its icon id, to count and name them.
    std::vector<std::pair<std::weak_ptr<const Picture>, int>> pictures_;
};

const char* name_of(Window window);
const char* name_of(Control control);
const char* name_of(Timer timer);

}  // namespace kelmoth::testing
