/*
 * Stands between the handlers under test and the real program services running on a recording
 * platform. A call is noted in the log, may be made to fail by its name in `failing`, and is then
 * passed on to `program_`, so state such as visibility and timers comes from the real code. Beside
 * the log it gathers what tests compare directly, such as circles, sounds and colours. With
 * `keep_log` off those lists stay empty while counters and injected failures still work.
 */
#include "tests/support/fake_services.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace kelmoth::testing {

const char* name_of(Window window) { return window == Window::Form1 ? "Form1" : "Form2"; }

const char* name_of(Control control) {
    switch (control) {
        case Control::PicGrande: return "PicGrande";
        case Control::Image2: return "Image2";
        case Control::Image3: return "Image3";
        case Control::Label1: return "Label1";
    }
    // Reached only by a value no case names; without it such a value would run off the end of a
    // function that must return.
    return "?";
}

const char* name_of(Timer timer) {
    switch (timer) {
        case Timer::Timer1: return "Timer1";
        case Timer::Timer2: return "Timer2";
        case Timer::Timer3: return "Timer3";
    }
    return "?";
}

namespace {

// The space goes in only once something has been written, so {"Form1", "true"} gives "Form1 true"
// and an empty first part leaves no leading space.
std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

// A stream's default format keeps six significant digits: 0.1f widened to double logs as "0.1",
// and 1234567 as "1.23457e+06".
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Delegating first puts the load hook in place before `start` can cause a load.
FakeServices::FakeServices() : FakeServices(Unstarted{}) {
    program_.start();
    program_.show_window(Window::Form1);  // Form1's scene, with no load handler to run
}

FakeServices::FakeServices(Unstarted) {
    platform_.keep_log = false;
    // Looks `on_load` up when the window loads, so a handler assigned after construction still
    // runs. The lambda holds `this`, so the object must stay where it was built.
    program_.on_load = [this](Window window) {
        if (on_load) on_load(window);
    };
}

// The entries are weak references, so this bookkeeping never keeps a picture alive itself.
long FakeServices::pictures_alive() const {
    return std::count_if(pictures_.begin(), pictures_.end(), [](const auto& each) { return !each.first.expired(); });
}

// Bypasses `record` and `missing_resources`: a test can read the bytes without a log line or an
// injected failure.
std::vector<std::uint8_t> FakeServices::resource(int id) {
    const auto replaced = replaced_resources.find(id);
    return replaced != replaced_resources.end() ? replaced->second : program_.load_resource_bytes(id, "CUSTOM");
}

// Logs before throwing, so a failed call still shows in the log. Callers run it first, so an
// injected failure leaves the program's state untouched. The operation's name also becomes the
// error's source, which tells a test which failure stopped a handler.
void FakeServices::record(const std::string& operation, const std::string& arguments) {
    if (keep_log) log.push_back(arguments.empty() ? operation : operation + " " + arguments);
    if (failing.count(operation))
        throw RaisedError(errors::kOperationFailed, operation, "injected failure");
}

void FakeServices::show_window(Window window) {
    record("show_window", name_of(window));
    program_.show_window(window);
}

void FakeServices::enable_window(Window window, bool enabled) {
    record("enable_window", join({name_of(window), enabled ? "true" : "false"}));
    enabled_window[window] = enabled;
    program_.enable_window(window, enabled);
}

SizeF FakeServices::drawing_area_size(Window window) {
    record("drawing_area_size", name_of(window));
    return program_.drawing_area_size(window);
}

DeviceContext FakeServices::device_context(Drawable drawable) {
    record("device_context", drawable == Drawable::Form1 ? "Form1" : "PicGrande");
    return program_.device_context(drawable);
}

void FakeServices::set_fore_colour(Window window, Colour colour) {
    // The arguments are formatted only for the log, which spares long runs the strings; the
    // failure check happens either way.
    record("set_fore_colour", keep_log ? join({name_of(window), std::to_string(colour)}) : "");
    fore = colour;
    program_.set_fore_colour(window, colour);
}

void FakeServices::set_fill_colour(Window window, Colour colour) {
    record("set_fill_colour", keep_log ? join({name_of(window), std::to_string(colour)}) : "");
    fill = colour;
    program_.set_fill_colour(window, colour);
}

void FakeServices::draw_circle(Window window, float x, float y, float radius) {
    record("draw_circle", keep_log ? join({name_of(window), number(x), number(y), number(radius)}) : "");
    // Each circle takes the colours last set, whichever window they were set for. A circle that
    // was made to fail is in the log but not here.
    if (keep_log) circles.push_back({x, y, radius, fore, fill});
    program_.draw_circle(window, x, y, radius);
}

void FakeServices::clear_window(Window window) {
    record("clear_window", name_of(window));
    ++clears;
    program_.clear_window(window);
}

void FakeServices::set_pointer_style(Window window, PointerStyle style) {
    record("set_pointer_style", join({name_of(window), std::to_string(static_cast<int>(style))}));
    program_.set_pointer_style(window, style);
}

void FakeServices::set_custom_pointer(Window window, PictureRef picture) {
    std::string id = "none";
    for (const auto& [loaded, icon] : pictures_)
        if (picture && loaded.lock() == picture) id = std::to_string(icon);
    record("set_custom_pointer", join({name_of(window), id}));
    program_.set_custom_pointer(window, std::move(picture));
}

void FakeServices::set_visible(Control control, bool shown) {
    record("set_visible", join({name_of(control), shown ? "true" : "false"}));
    program_.set_visible(control, shown);
}

float FakeServices::left(Control control) {
    record("left", name_of(control));
    return program_.left(control);
}

float FakeServices::top(Control control) {
    record("top", name_of(control));
    return program_.top(control);
}

void FakeServices::move(Control control, float new_left, float new_top) {
    record("move", keep_log ? join({name_of(control), number(new_left), number(new_top)}) : "");
    program_.move(control, new_left, new_top);
}

void FakeServices::set_timer_enabled(Timer timer, bool enabled) {
    record("set_timer_enabled", join({name_of(timer), enabled ? "true" : "false"}));
    program_.set_timer_enabled(timer, enabled);
}

std::vector<std::uint8_t> FakeServices::load_resource_bytes(int id, const std::string& type) {
    record("load_resource_bytes", join({type, std::to_string(id)}));
    // Checked before the replacements, so an id in both sets counts as missing.
    if (type == "CUSTOM" && missing_resources.contains(id))
        throw RaisedError(errors::kResourceNotFound, "load_resource_bytes", "Resource not found");
    if (const auto replaced = replaced_resources.find(id); type == "CUSTOM" && replaced != replaced_resources.end())
        return replaced->second;
    return program_.load_resource_bytes(id, type);
}

PictureRef FakeServices::load_resource_icon(int id) {
    record("load_resource_icon", std::to_string(id));
    PictureRef picture = program_.load_resource_icon(id);
    // Dropping expired entries at each load keeps the list from growing over a long run.
    std::erase_if(pictures_, [](const auto& each) { return each.first.expired(); });
    pictures_.emplace_back(picture, id);
    return picture;
}

std::int32_t FakeServices::bit_blt(DeviceContext dest, int x, int y, int width, int height,
                                   DeviceContext src, int sx, int sy, std::uint32_t rop) {
    // Logs directly, since `record` would throw and this operation reports failure by returning 0.
    if (keep_log) {
        log.push_back(join({"bit_blt", std::to_string(dest.handle), std::to_string(x), std::to_string(y),
                            std::to_string(width), std::to_string(height), std::to_string(src.handle),
                            std::to_string(sx), std::to_string(sy), std::to_string(rop)}));
    }
    // Counts failed copies too, unlike `clears`, which an injected failure never reaches.
    ++blits;
    if (failing.count("bit_blt")) return 0;
    return program_.bit_blt(dest, x, y, width, height, src, sx, sy, rop);
}

std::int32_t FakeServices::play_sound(const std::uint8_t* riff_image, std::size_t size,
                                      std::uint32_t flags) {
    if (keep_log) {
        log.push_back(join({"play_sound", std::to_string(flags)}));
        sound_flags.push_back(flags);
        sounds.emplace_back(riff_image, riff_image + size);
    }
    if (failing.count("play_sound")) return 0;
    return program_.play_sound(riff_image, size, flags);
}

void FakeServices::end_program() {
    record("end_program");
    program_.end_program();
}

void FakeServices::raise_error(std::int32_t number, const std::string& source,
                               const std::string& description) {
    // Not routed through `record`, so naming it in `failing` has no effect. The description is
    // left out of the log.
    if (keep_log) log.push_back("raise_error " + std::to_string(number) + " " + source);
    program_.raise_error(number, source, description);
}

}  // namespace kelmoth::testing
