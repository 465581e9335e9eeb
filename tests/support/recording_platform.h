// A platform that records: every primitive the program asks of it is one
// line of its log ("place_windows 0,0 1280x1024 240,212 800x600"), its input
// is a script of batches on a clock of its own, and any primitive named in
// `failing` throws as the window system would. Under the program's own services (ProgramServices)
// and loop (run_program), it shows what a platform is asked to do.
#pragma once

#include <chrono>
#include <deque>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "program/platform.h"

namespace kelmoth::testing {

// A batch of the script: read at once, or at a time after the start (the
// platform's clock goes there, waking for the timers on the way).
struct ScriptedBatch {
    ScriptedBatch(std::initializer_list<InputEvent> events) : events(events) {}
    ScriptedBatch(std::chrono::milliseconds at, std::vector<InputEvent> events) : at(at), events(std::move(events)) {}
    std::optional<std::chrono::milliseconds> at;
    std::vector<InputEvent> events;
};

// The lines that start with `prefix`.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix);

// The pointers a recording platform made and shows.
struct PointerTally {
    long alive = 0;
    const NativePointer* shown = nullptr;
    int shown_destroyed = 0;
};

class RecordingPlatform : public Platform {
public:
    std::vector<std::string> log;
    bool keep_log = true;  // false: nothing is logged or recorded, for long streams
    // The log lines that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const { return lines_starting(log, prefix); }

    ScreenFacts facts{.monitor = {0, 0, 1280, 1024}, .desktop_scale = 1};
    bool claimed = true;               // false: another instance has the desktop
    std::set<std::string> failing;     // primitives that throw RaisedError
    std::deque<ScriptedBatch> script;  // read_events' batches; then a Close
    // The log with times and the pixels shown: "4550 ms: show_pixels 12,30
    // 51x51 at 1.000000, pixels 8c2f09e1", and what the screen shows
    // (below).
    std::vector<std::string> record;
    std::vector<std::size_t> natives;  // the platform events handled, by index
    // What the window shows at scale 1, as the pixels shown leave it; the
    // record gets its hash ("screen 1f03...") when the next wait begins
    // after it changed, so any two ways of showing the same frames agree.
    PixelImage shown_screen{800, 600};
    // Memory the window is shown from, offered to compose in (nullopt: none).
    std::optional<PixelImage> window;
    int shown_from_window = 0;  // show_pixels calls given that memory
    long pointers_alive() const { return pointers_->alive; }
    // How often a pointer went while the scene window still showed it (a
    // window system would be left showing a freed pointer).
    int shown_pointers_destroyed() const { return pointers_->shown_destroyed; }

    bool create_backdrop() override;
    void create_scene_window(const ScreenBox& place) override;
    ScreenFacts screen() override;
    void place_windows(const ScreenBox& monitor, const ScreenBox& scene) override;
    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void close_windows() override;
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override;
    PixelBuffer window_memory(const PixelRect&) override;
    PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                              double scale) override;
    PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) override;
    void set_pointer(const NativePointer* pointer) override;
    bool play_clip(const std::uint8_t* riff_image, std::size_t size) override;
    void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) override;
    void handle_native(std::size_t index) override;
    void timers_running(std::optional<DeadlineTimer::Duration> shortest) override;
    DeadlineTimer::TimePoint now() override { return clock_; }
    // Moves the platform's clock on to `when` (never back).
    void advance_to(DeadlineTimer::TimePoint when) { clock_ = std::max(clock_, when); }

private:
    void call(const std::string& line, const std::string& detail = "");
    void keep_shown(PixelBuffer frame, const PixelRect& area);
    bool screen_changed_ = false;
    DeadlineTimer::TimePoint start_ = DeadlineTimer::TimePoint(std::chrono::hours(1));
    DeadlineTimer::TimePoint clock_ = start_;
    std::shared_ptr<PointerTally> pointers_ = std::make_shared<PointerTally>();
};

// A pointer as the recording platform makes it: named by its picture.
class RecordedPointer : public NativePointer {
public:
    RecordedPointer(std::string name, std::shared_ptr<PointerTally> tally)
        : name(std::move(name)), tally_(std::move(tally)) {
        ++tally_->alive;
    }
    ~RecordedPointer() override {
        --tally_->alive;
        if (tally_->shown == this) ++tally_->shown_destroyed;
    }
    const std::string name;  // "32x32 at 5,0"

private:
    std::shared_ptr<PointerTally> tally_;
};

}  // namespace kelmoth::testing
