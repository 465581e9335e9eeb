#include "tests/support/fake_services.h"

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

// Counts itself in and out of a shared tally, so tests can see leaks.
class FakePicture : public Picture {
public:
    FakePicture(std::shared_ptr<long> tally, int id) : tally_(std::move(tally)), id(id) { ++*tally_; }
    ~FakePicture() override { --*tally_; }

private:
    std::shared_ptr<long> tally_;

public:
    int id;
};

std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

FakeServices::FakeServices() {
    created = {{Window::Form1, false}, {Window::Form2, false}};
    visible = {{Control::PicGrande, false}, {Control::Image2, true},
               {Control::Image3, true}, {Control::Label1, true}};
    left_of = {{Control::PicGrande, 540}, {Control::Image2, 763},
               {Control::Image3, 0}, {Control::Label1, 347}};
    top_of = {{Control::PicGrande, 233}, {Control::Image2, 563},
              {Control::Image3, 448}, {Control::Label1, 261}};
    timer_on = {{Timer::Timer1, false}, {Timer::Timer2, true}, {Timer::Timer3, false}};
    custom_resources[101] = {'R', 'I', 'F', 'F', 1, 0, 0, 0};
    custom_resources[102] = {'R', 'I', 'F', 'F', 2, 0, 0, 0};
}

long FakeServices::pictures_alive() const { return *live_pictures_; }

std::vector<std::string> FakeServices::calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void FakeServices::record(const std::string& operation, const std::string& arguments) {
    if (keep_log) log.push_back(arguments.empty() ? operation : operation + " " + arguments);
    if (failing.count(operation))
        throw RaisedError(errors::kOperationFailed, operation, "injected failure");
}

void FakeServices::show_window(Window window) {
    record("show_window", name_of(window));
    visible_window[window] = true;
    if (!created[window]) {
        created[window] = true;
        if (on_load) on_load(window);
    }
}

void FakeServices::enable_window(Window window, bool enabled) {
    record("enable_window", join({name_of(window), enabled ? "true" : "false"}));
    enabled_window[window] = enabled;
}

SizeF FakeServices::drawing_area_size(Window window) {
    record("drawing_area_size", name_of(window));
    return window == Window::Form1 ? form1_size : SizeF{1280, 1024};
}

DeviceContext FakeServices::device_context(Drawable drawable) {
    record("device_context", drawable == Drawable::Form1 ? "Form1" : "PicGrande");
    return {drawable == Drawable::Form1 ? 1u : 2u};
}

void FakeServices::set_fore_colour(Window window, Colour colour) {
    record("set_fore_colour", keep_log ? join({name_of(window), std::to_string(colour)}) : "");
    fore = colour;
}

void FakeServices::set_fill_colour(Window window, Colour colour) {
    record("set_fill_colour", keep_log ? join({name_of(window), std::to_string(colour)}) : "");
    fill = colour;
}

void FakeServices::draw_circle(Window window, float x, float y, float radius) {
    record("draw_circle", keep_log ? join({name_of(window), number(x), number(y), number(radius)}) : "");
    if (keep_log) circles.push_back({x, y, radius, fore, fill});
}

void FakeServices::clear_window(Window window) {
    record("clear_window", name_of(window));
    ++clears;
}

void FakeServices::set_pointer_style(Window window, PointerStyle style) {
    record("set_pointer_style", join({name_of(window), std::to_string(static_cast<int>(style))}));
    pointer_style = style;
}

void FakeServices::set_custom_pointer(Window window, PictureRef picture) {
    const auto* fake = dynamic_cast<const FakePicture*>(picture.get());
    record("set_custom_pointer", join({name_of(window), fake ? std::to_string(fake->id) : "none"}));
    custom_pointer = std::move(picture);
}

void FakeServices::set_visible(Control control, bool shown) {
    record("set_visible", join({name_of(control), shown ? "true" : "false"}));
    visible[control] = shown;
}

float FakeServices::left(Control control) {
    record("left", name_of(control));
    return left_of[control];
}

float FakeServices::top(Control control) {
    record("top", name_of(control));
    return top_of[control];
}

void FakeServices::move(Control control, float new_left, float new_top) {
    record("move", keep_log ? join({name_of(control), number(new_left), number(new_top)}) : "");
    left_of[control] = new_left;
    top_of[control] = new_top;
}

void FakeServices::set_timer_enabled(Timer timer, bool enabled) {
    record("set_timer_enabled", join({name_of(timer), enabled ? "true" : "false"}));
    timer_on[timer] = enabled;
}

std::vector<std::uint8_t> FakeServices::load_resource_bytes(int id, const std::string& type) {
    record("load_resource_bytes", join({type, std::to_string(id)}));
    auto found = custom_resources.find(id);
    if (type != "CUSTOM" || found == custom_resources.end())
        throw RaisedError(errors::kResourceNotFound, "load_resource_bytes", "Resource not found");
    return found->second;
}

PictureRef FakeServices::load_resource_icon(int id) {
    record("load_resource_icon", std::to_string(id));
    return std::make_shared<FakePicture>(live_pictures_, id);
}

std::int32_t FakeServices::bit_blt(DeviceContext dest, int x, int y, int width, int height,
                                   DeviceContext src, int sx, int sy, std::uint32_t rop) {
    if (keep_log) {
        log.push_back(join({"bit_blt", std::to_string(dest.handle), std::to_string(x), std::to_string(y),
                            std::to_string(width), std::to_string(height), std::to_string(src.handle),
                            std::to_string(sx), std::to_string(sy), std::to_string(rop)}));
    }
    ++blits;
    return failing.count("bit_blt") ? 0 : 1;
}

std::int32_t FakeServices::play_sound(const std::uint8_t* riff_image, std::size_t size,
                                      std::uint32_t flags) {
    if (keep_log) {
        log.push_back(join({"play_sound", std::to_string(flags)}));
        sound_flags.push_back(flags);
        sounds.emplace_back(riff_image, riff_image + size);
    }
    return failing.count("play_sound") ? 0 : 1;
}

void FakeServices::end_program() {
    record("end_program");
    ended = true;
}

void FakeServices::raise_error(std::int32_t number, const std::string& source,
                               const std::string& description) {
    if (keep_log) log.push_back("raise_error " + std::to_string(number) + " " + source);
    throw RaisedError(number, source, description);
}

}  // namespace kelmoth::testing
