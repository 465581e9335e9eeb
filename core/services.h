// The window services: everything the handlers ask of the window system.
//
// The handlers in chain/, colour/, orbit/ and run/ see only this interface and
// Form1's plain state. program/program_services.* implements it over a
// platform's primitives (program/platform.h); tests use
// the recording fake in tests/support/. Every call runs on the one
// user-interface thread.
//
// Failure convention: an operation that fails throws RaisedError. Handlers
// guard none of their steps, so the error stops the handler at that step and
// travels to the event dispatch, which reports it and goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmoth {

enum class Window { Form1, Form2 };
enum class Control { PicGrande, Image2, Image3, Label1 };
enum class Timer { Timer1, Timer2, Timer3 };

// Things with pixels that a device context can be taken of.
enum class Drawable { Form1, PicGrande };

// Pointer styles of a window: the system arrow, or its custom pointer picture.
enum class PointerStyle : std::int16_t { Default = 0, Custom = 99 };

// 0x00BBGGRR: red + 256 * green + 65536 * blue, each channel 0..255.
using Colour = std::int32_t;

// A pointer picture loaded from the resource table. Opaque to the handlers;
// a window keeps the one it was given until another replaces it.
class Picture {
public:
    virtual ~Picture() = default;
};
using PictureRef = std::shared_ptr<const Picture>;

// A handle for the block copy; 0 is never a valid one.
struct DeviceContext {
    std::uintptr_t handle = 0;
};

struct SizeF {
    float width = 0;
    float height = 0;
};

// What raise error throws, and what every failing operation throws.
struct RaisedError : std::runtime_error {
    RaisedError(std::int32_t number, std::string source, std::string description)
        : std::runtime_error(description),
          number(number),
          source(std::move(source)),
          description(std::move(description)) {}
    std::int32_t number;
    std::string source;
    std::string description;
};

// Error numbers of the window services' own failures.
namespace errors {
constexpr std::int32_t kOperationFailed = 5;    // the window system refused the call
constexpr std::int32_t kResourceNotFound = 326;  // no resource with that type and id
constexpr std::int32_t kInvalidPicture = 481;    // the bytes are not a usable picture
}  // namespace errors

// Raster operation of a plain copy.
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// Sound player flags.
constexpr std::uint32_t kSndAsync = 0x0001;
constexpr std::uint32_t kSndNoDefault = 0x0002;
constexpr std::uint32_t kSndMemory = 0x0004;

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Makes the window visible at once, creating it first (and running its
    // load event to its end) if it does not exist yet. Modeless, no owner.
    virtual void show_window(Window window) = 0;
    // A disabled window takes no more mouse or keyboard input.
    virtual void enable_window(Window window, bool enabled) = 0;
    // Width and height of the drawing area, in the window's units (pixels).
    virtual SizeF drawing_area_size(Window window) = 0;
    // A handle to the pixels of Form1 or of the hidden picture box.
    virtual DeviceContext device_context(Drawable drawable) = 0;

    // Outline and interior colour of the next circle drawn on the window.
    virtual void set_fore_colour(Window window, Colour colour) = 0;
    virtual void set_fill_colour(Window window, Colour colour) = 0;
    // A full disc straight onto the window: 1-pixel outline in the fore
    // colour, interior in the fill colour, clipped to the drawing area.
    virtual void draw_circle(Window window, float x, float y, float radius) = 0;
    // Erases all drawing to the window's black back colour.
    virtual void clear_window(Window window) = 0;

    virtual void set_pointer_style(Window window, PointerStyle style) = 0;
    // Shown while the window's style is Custom; replaces (and releases) the
    // picture set before.
    virtual void set_custom_pointer(Window window, PictureRef picture) = 0;

    // A hidden control takes no clicks.
    virtual void set_visible(Control control, bool visible) = 0;
    virtual float left(Control control) = 0;
    virtual float top(Control control) = 0;
    // New position, size kept; fractional positions are placed on pixels by
    // rounding half to even.
    virtual void move(Control control, float left, float top) = 0;

    // Enabled, the timer ticks at its interval; disabled, it ticks no more.
    virtual void set_timer_enabled(Timer timer, bool enabled) = 0;

    // The whole resource as stored, as a new block owned by the caller.
    virtual std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) = 0;
    // An icon resource as a picture fit to be a pointer, hot spot at its centre.
    virtual PictureRef load_resource_icon(int id) = 0;

    // Copies w x h pixels from src at (sx, sy) to dest at (x, y). Returns
    // non-zero on success; never throws.
    virtual std::int32_t bit_blt(DeviceContext dest, int x, int y, int width, int height,
                                 DeviceContext src, int sx, int sy, std::uint32_t rop) = 0;
    // Plays the RIFF WAVE image at the start of a block of `size` bytes held
    // in memory (bytes after the RIFF form are ignored). With kSndAsync it
    // returns at once, never waiting on the sound system; a new clip stops the
    // one playing. Returns non-zero if the clip holds sound it can play (a
    // device that is missing or too slow to open leaves it silent all the
    // same); never throws. The bytes must stay valid while the clip sounds.
    virtual std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                                    std::uint32_t flags) = 0;

    // All windows close; no further event runs. Returns to its caller, which
    // must do nothing more: the event loop ends before the next event.
    virtual void end_program() = 0;
    // Throws RaisedError; never returns.
    [[noreturn]] virtual void raise_error(std::int32_t number, const std::string& source,
                                          const std::string& description) = 0;
};

}  // namespace kelmoth
