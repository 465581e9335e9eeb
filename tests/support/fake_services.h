// A recording stand-in for the window services: it keeps the state the
// handlers change, logs every call as one line ("move Image3 -35.994 298.586"),
// and fails any operation it is told to, the way the window system would.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/services.h"

namespace kelmoth::testing {

struct DrawnCircle {
    float x, y, radius;
    Colour fore, fill;
};

class FakeServices : public WindowServices {
public:
    FakeServices();

    // Runs when a window is created by its first show (the load event).
    std::function<void(Window)> on_load;

    // Operations named here (e.g. "set_custom_pointer") throw RaisedError.
    std::set<std::string> failing;

    // False: calls are not logged and no circle or sound is kept (the state
    // below still is), for runs of millions of events.
    bool keep_log = true;

    // What the handlers have done so far.
    std::vector<std::string> log;
    std::vector<DrawnCircle> circles;
    std::map<Window, bool> created, visible_window, enabled_window;
    std::map<Control, bool> visible;
    std::map<Control, float> left_of, top_of;
    std::map<Timer, bool> timer_on;
    PointerStyle pointer_style = PointerStyle::Custom;
    PictureRef custom_pointer;
    Colour fore = 0, fill = 0;
    int blits = 0, clears = 0;
    bool ended = false;
    std::vector<std::uint32_t> sound_flags;  // one entry per play_sound call
    std::vector<std::vector<std::uint8_t>> sounds;  // the bytes each call saw
    std::map<int, std::vector<std::uint8_t>> custom_resources;  // "CUSTOM" id -> bytes
    SizeF form1_size{800, 600};
    long pictures_alive() const;  // pictures loaded and not yet released

    // The log lines that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const;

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
    std::shared_ptr<long> live_pictures_ = std::make_shared<long>(0);
};

const char* name_of(Window window);
const char* name_of(Control control);
const char* name_of(Timer timer);

}  // namespace kelmoth::testing
