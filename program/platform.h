// What a window system does for the program: the short list of primitives
// each platform (sdl/, win32/) carries out. Everything above them, the order
// of the start, the scale and placing of the scene, the frame, which pointer
// shows, the resources, is written once in program/program_services.h.
//
// Every call runs on the one user-interface thread. Positions are screen or
// window pixels; the program turns them into the design's pixels itself.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "scene/deadline_timer.h"
#include "input/input_event.h"
#include "scene/pixel_image.h"
#include "scene/pixel_rect.h"
#include "scene/pixel_scaling.h"
#include "scene/screen_fit.h"

namespace kelmoth {

// A pointer made by the window system; it goes when the last holder lets go.
class NativePointer {
public:
    virtual ~NativePointer() = default;
};
using PointerRef = std::shared_ptr<const NativePointer>;

// The monitor the program covers, and the scale its desktop asks for
// (desktop_scale's rule).
struct ScreenFacts {
    ScreenBox monitor;
    double desktop_scale = 1;
};

// One program per desktop: a second start asks the running one to come to
// the front, and waits this long for its answer.
inline constexpr std::chrono::milliseconds kRunningProgramAnswers{2000};
// What create_backdrop raises when the program running on `where` ("this
// desktop", "this display") has not answered in that time: frozen, or not
// the toy at all.
RaisedError running_program_silent(std::string_view where);

class Platform {
public:
    virtual ~Platform() = default;

    // Creates the backdrop, hidden, and claims the desktop for this program:
    // false if another instance already has it (that one has been asked to
    // come to the front and answered; this one shows nothing). Throws
    // RaisedError if the instance that has it does not answer.
    virtual bool create_backdrop() = 0;
    // Creates the scene window, hidden, at `place`, in front of the backdrop.
    virtual void create_scene_window(const ScreenBox& place) = 0;
    // The monitor under the pointer and the desktop's scale (the backdrop exists).
    virtual ScreenFacts screen() = 0;
    // The backdrop over `monitor`; the scene window, if created, at `scene`.
    virtual void place_windows(const ScreenBox& monitor, const ScreenBox& scene) = 0;
    // Maps the window; the scene window also comes in front with the keyboard.
    virtual void show_window(Window window) = 0;
    // A disabled window takes no input; the disabled backdrop never comes
    // in front of the scene.
    virtual void enable_window(Window window, bool enabled) = 0;
    // Takes both windows off the screen for good.
    virtual void close_windows() = 0;

    // Shows the design pixels of `area` of `frame` in the scene window at
    // `scale`, with `over` laid on them (pixel_scaling's rule). Throws
    // RaisedError if it cannot.
    virtual void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) = 0;
    // The memory the window system reads the scene window's pixels from, as
    // 0xAARRGGBB pixels of the window's size, once nothing within `area` is
    // still being read from it: at scale 1 the program composes `area` there
    // and passes it to show_pixels, with no copy (an empty `area` asks which
    // memory it is, at once). Empty where the platform has no such memory.
    virtual PixelBuffer window_memory(const PixelRect& area) {
        (void)area;
        return {};
    }
    // The label's caption in its font at `points` times `scale` (the window's
    // pixels per design pixel), as straight-alpha pixels.
    virtual PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                                      double scale) = 0;

    // A pointer showing `picture` (straight alpha) with its hot spot at
    // (hot_x, hot_y). Throws RaisedError if the system refuses it.
    virtual PointerRef make_pointer(const PixelImage& picture, int hot_x, int hot_y) = 0;
    // The pointer the scene window shows from now on; nullptr: the system's arrow.
    virtual void set_pointer(const NativePointer* pointer) = 0;

    // Starts the RIFF WAVE image at `riff_image` (its RIFF form lies within
    // `size` bytes) and returns at once; it stops the clip sounding. False if
    // the clip holds no sound it can play.
    virtual bool play_clip(const std::uint8_t* riff_image, std::size_t size) = 0;

    // Waits until input comes or `timeout_ms` has passed (nullopt: no limit),
    // then puts what is queued, at most `limit` events, into `batch` (emptied
    // first). Pointer positions are the scene window's pixels.
    virtual void read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) = 0;
    // Handles the platform's own event `index` of the last batch
    // (InputKind::Native).
    virtual void handle_native(std::size_t index) = 0;

    // The shortest interval of the timers now running (nullopt: none runs),
    // told whenever it changes. A platform whose waits wake on a coarse
    // system clock makes it fine while this is shorter than its tick (during
    // a run), and leaves it coarse, and cheap, otherwise.
    virtual void timers_running(std::optional<DeadlineTimer::Duration> shortest) { (void)shortest; }

    // Now on the program's one steady clock, which every timer's deadline
    // is on; read_events' waits are measured on it.
    virtual DeadlineTimer::TimePoint now() { return DeadlineTimer::Clock::now(); }

    // The words after "cannot start: " for an error that stopped the start.
    virtual std::string start_failure(const RaisedError& error) { return error.description; }
};

}  // namespace kelmoth
