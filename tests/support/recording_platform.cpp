/*
 * Turns each request of the program into text and keeps the pixels it shows, so that a run can be
 * compared line by line. Requests that are logged go through call(), which writes the line and
 * only then throws if the primitive is set to fail. Frames take a second path: show_pixels copies
 * them into shown_screen, and the next read_events writes one hash of the whole screen to the
 * record. In this code time moves only inside read_events, which plays the script, so recorded
 * times do not depend on the speed of the machine.
 */
#include "tests/support/recording_platform.h"

#include <algorithm>
#include <cstdio>

namespace kelmoth::testing {

namespace {

std::string box(const ScreenBox& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

const char* name(Window window) { return window == Window::Form1 ? "Form1" : "Form2"; }

}  // namespace

// Keeps the order of the lines; an empty prefix matches them all.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.starts_with(prefix); });
    return found;
}

// `detail` goes to the record alone, so comparisons of the log do not depend on pixel hashes. The
// line is written before the failure check, so a refused primitive still leaves its line.
void RecordingPlatform::call(const std::string& line, const std::string& detail) {
    if (keep_log) {
        log.push_back(line);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_ - start_);
        record.push_back(std::to_string(elapsed.count()) + " ms: " + line + detail);
    }
    if (failing.empty()) return;
    // The primitive is the text before the first space: "show_window Form1" gives "show_window". A
    // line without a space, such as "screen", is taken whole, because substr accepts npos as a
    // length.
    const std::string primitive = line.substr(0, line.find(' '));
    if (failing.contains(primitive)) throw RaisedError(errors::kOperationFailed, primitive, "Refused");
}

bool RecordingPlatform::create_backdrop() {
    call("create_backdrop");
    return claimed;
}

void RecordingPlatform::create_scene_window(const ScreenBox& place) { call("create_scene_window " + box(place)); }

ScreenFacts RecordingPlatform::screen() {
    call("screen");
    return facts;
}

void RecordingPlatform::place_windows(const ScreenBox& monitor, const ScreenBox& scene) {
    call("place_windows " + box(monitor) + " " + box(scene));
}

void RecordingPlatform::show_window(Window window) { call(std::string("show_window ") + name(window)); }

void RecordingPlatform::enable_window(Window window, bool enabled) {
    call(std::string("enable_window ") + name(window) + (enabled ? " on" : " off"));
}

void RecordingPlatform::close_windows() { call("close_windows"); }

// Goes round call(), so asking for the memory leaves no line and cannot be made to fail. The view
// points into the window's own pixels, which is how show_pixels recognises a frame composed there.
PixelBuffer RecordingPlatform::window_memory(const PixelRect&) { return window ? window->view() : PixelBuffer{}; }

void RecordingPlatform::keep_shown(PixelBuffer frame, const PixelRect& area) {
    // Clipping keeps the copy inside shown_screen. The frame must itself cover the clipped area,
    // since its own size is not checked here.
    const PixelRect kept = area.clipped(shown_screen.width, shown_screen.height);
    for (int y = kept.top; y < kept.bottom; ++y)
        std::copy_n(frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch + kept.left, kept.width(),
                    shown_screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shown_screen.width + kept.left);
    // An empty area changes nothing, but must not erase a change still waiting to be hashed.
    screen_changed_ = screen_changed_ || !kept.empty();
}

void RecordingPlatform::show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) {
    if (window && frame.pixels == window->pixels.data()) ++shown_from_window;
    // Without a log the hashing and the screen copy are skipped, yet the bare name still reaches
    // call() so that a failure can be raised.
    if (!keep_log) return call("show_pixels");
    if (scale == 1) keep_shown(frame, area);
    // FNV-1a over the area's pixels, row by row.
    std::uint32_t hash = 2166136261U;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.pitch) + static_cast<std::size_t>(x)];
            // Bytes are taken lowest first by shifting, so the hash does not depend on the
            // machine's byte order: 0xFF000066 goes in as 66, 00, 00, FF.
            for (int byte = 0; byte < 4; ++byte) hash = (hash ^ ((pixel >> (8 * byte)) & 0xFF)) * 16777619U;
        }
    char pixels[32];
    std::snprintf(pixels, sizeof pixels, ", pixels %08x", hash);
    std::string shown = "show_pixels " + std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                        std::to_string(area.width()) + "x" + std::to_string(area.height()) + " at " +
                        std::to_string(scale);
    if (over.picture.pixels)
        shown += ", under " + std::to_string(over.picture.width) + "x" + std::to_string(over.picture.height) + " at " +
                 std::to_string(over.left) + "," + std::to_string(over.top);
    call(shown, pixels);
}

// Returns a flat opaque block instead of drawn text, so sizes do not depend on installed fonts;
// the font and point size are ignored.
PixelImage RecordingPlatform::render_caption(const char* caption, const char*, int, Colour colour, double scale) {
    if (scale == 1) {
        call(std::string("render_caption ") + caption);
        return PixelImage(111, 18, 0xFF000000U | static_cast<std::uint32_t>(colour));
    }
    call(std::string("render_caption ") + caption + " at " + std::to_string(scale));
    return PixelImage(scaled_length(111, scale), scaled_length(18, scale), 0xFF000000U | static_cast<std::uint32_t>(colour));
}

PointerRef RecordingPlatform::make_pointer(const PixelImage& picture, int hot_x, int hot_y) {
    const std::string made = std::to_string(picture.width) + "x" + std::to_string(picture.height) + " at " +
                             std::to_string(hot_x) + "," + std::to_string(hot_y);
    // Comes before the pointer is made, so a refused request never counts as alive.
    call("make_pointer " + made);
    return std::make_shared<const RecordedPointer>(made, pointers_);
}

void RecordingPlatform::set_pointer(const NativePointer* pointer) {
    // Held without ownership; RecordedPointer's destructor compares it with its own address to
    // notice that it goes while shown.
    pointers_->shown = pointer;
    call("set_pointer " + (pointer ? static_cast<const RecordedPointer*>(pointer)->name : std::string("arrow")));
}

void RecordingPlatform::timers_running(std::optional<DeadlineTimer::Duration> shortest) {
    call("timers_running " + (shortest ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            *shortest).count()) + " ms"
                                       : std::string("none")));
}

bool RecordingPlatform::play_clip(const std::uint8_t*, std::size_t size) {
    call("play_clip " + std::to_string(size));
    return true;
}

void RecordingPlatform::read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) {
    batch.clear();
    if (screen_changed_) {
        // FNV-1a, a pixel at a time: the whole screen at every frame.
        std::uint64_t hash = 14695981039346656037ULL;
        for (const std::uint32_t pixel : shown_screen.pixels) hash = (hash ^ pixel) * 1099511628211ULL;
        char shown[32];
        std::snprintf(shown, sizeof shown, "screen %016llx", static_cast<unsigned long long>(hash));
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_ - start_);
        // Written straight to the record, not the log. Several frames shown between two reads give
        // one line, for their combined result.
        record.push_back(std::to_string(elapsed.count()) + " ms: " + shown);
        screen_changed_ = false;
    }
    if (script.empty()) {
        batch.push_back({.kind = InputKind::Close});
        return;
    }
    if (const auto at = script.front().at) {
        const DeadlineTimer::TimePoint comes = start_ + *at;
        // With the clock at 100 ms and a timeout of 50, a batch due at 200 stays in the script and
        // the clock stops at 150 with no events. One due at 120, or at exactly 150, is delivered.
        if (timeout_ms && clock_ + std::chrono::milliseconds(*timeout_ms) < comes) {
            clock_ += std::chrono::milliseconds(*timeout_ms);  // the wait ran out first
            return;
        }
        // A batch whose time has already passed is read at once, without turning the clock back.
        clock_ = std::max(clock_, comes);
    }
    // At most `limit` events; the rest, already come, waits for the next read.
    std::vector<InputEvent>& come = script.front().events;
    // With a limit of 10, a batch of 25 events is read as 10, 10 and 5.
    const std::size_t taken = std::min(limit, come.size());
    batch.assign(come.begin(), come.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken == come.size()) {
        script.pop_front();
    } else {
        come.erase(come.begin(), come.begin() + static_cast<std::ptrdiff_t>(taken));
        // Without its time, the remainder is delivered by the next read whatever its timeout.
        script.front().at.reset();
    }
}

// Only the index is kept; no line is logged.
void RecordingPlatform::handle_native(std::size_t index) { natives.push_back(index); }

}  // namespace kelmoth::testing
