/*
 * Carries out the program's platform calls through the page's kelmoth_page functions. Drawing is
 * deferred: show_pixels records the frame and its changed areas, and draw_changes later converts
 * those areas and puts them on the canvas, using the scene box that place_windows stored. Input
 * goes the other way, collected by queue between turns and handed over in batches by read_events.
 */
#include "web/web_platform.h"

#include <algorithm>
#include <utility>

#include "program/riff_form.h"
#include "program/wave_samples.h"
#include "scene/pixel_scaling.h"
#include "input/event_queue.h"
#include "web/page.h"

namespace kelmoth::web {

namespace {

// A canvas's pixels: R, G, B, A bytes, always opaque.
const PixelConverter& page_pixels() {
    // WebAssembly is little-endian, so a 32-bit pixel with red in its low byte lies in memory as
    // R, G, B, A.
    static const PixelConverter converter = PixelConverter::true_colour(4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    return converter;
}

// 0xAARRGGBB pixels as R, G, B, A bytes, alpha kept.
std::vector<std::uint8_t> rgba_of(const PixelImage& picture) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(picture.pixels.size() * 4);
    // The shifts pick red, green, blue and then alpha: 0x80FF4020 becomes FF, 40, 20, 80.
    for (const std::uint32_t p : picture.pixels)
        for (const int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
    return rgba;
}

// Owns one pointer number of the page and gives it back when destroyed. Copying is disabled so
// that a number is dropped only once.
class PagePointer final : public NativePointer {
public:
    explicit PagePointer(int number) : number_(number) {}
    ~PagePointer() override { kelmoth_page_drop_pointer(number_); }
    PagePointer(const PagePointer&) = delete;
    PagePointer& operator=(const PagePointer&) = delete;
    int number() const { return number_; }

private:
    int number_;
};

}  // namespace

bool WebPlatform::create_backdrop() {
    kelmoth_page_listen();
    return true;  // each page runs a program of its own
}

void WebPlatform::create_scene_window(const ScreenBox& place) {
    // Must be set before the call below, since place_windows ignores requests until the scene
    // exists.
    scene_created_ = true;
    place_windows({}, place);
}

ScreenFacts WebPlatform::screen() {
    int width = 0, height = 0;
    double pixel_ratio = 1;
    kelmoth_page_size(&width, &height, &pixel_ratio);
    constexpr double kCssDotsPerInch = 96;
    // Browsers count 96 CSS pixels to the inch, so a pixel ratio of 1.5 is passed on as 144 dots
    // per inch.
    return {.monitor = {0, 0, width, height},
            .desktop_scale = desktop_scale(std::nullopt, pixel_ratio * kCssDotsPerInch)};
}

void WebPlatform::place_windows(const ScreenBox& monitor, const ScreenBox& scene) {
    (void)monitor;  // the page's body
    // A box given this early is not remembered; create_scene_window brings its own.
    if (!scene_created_) return;
    scene_ = scene;
    kelmoth_page_place_scene(scene.x, scene.y, scene.width, scene.height);
}

void WebPlatform::show_window(Window window) {
    if (window == Window::Form1) kelmoth_page_show_scene();
}

void WebPlatform::enable_window(Window window, bool enabled) {
    (void)window;  // the black around the scene takes no input anyway
    (void)enabled;
}

void WebPlatform::close_windows() { kelmoth_page_close(); }

void WebPlatform::show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) {
    // Tested before the area is added, so only the first change since the last drawing asks for a
    // frame. Later calls replace the frame, scale and overlay but add to the changed region.
    if (changed_.empty()) kelmoth_page_draw_at_next_frame();
    frame_ = frame;
    scale_ = scale;
    over_ = over;
    changed_.add(area);
}

void WebPlatform::draw_changes() {
    // Emptying changed_ up front lets the next show_pixels ask for a frame again; left filled, it
    // would never do so.
    const PixelRegion changed = std::exchange(changed_, {});
    for (const PixelRect& area : changed.rects()) {
        const PixelRect shown = window_area(area, scale_, scene_.width, scene_.height);
        if (shown.empty()) continue;
        // Four bytes a pixel in tightly packed rows: 100 x 50 pixels take 20000 bytes with a
        // stride of 400. The buffer is a member so that its memory is reused between areas and
        // frames.
        rgba_.resize(static_cast<std::size_t>(shown.width()) * static_cast<std::size_t>(shown.height()) * 4);
        scale_pixels(frame_, scale_, shown, page_pixels(), rgba_.data(), static_cast<std::ptrdiff_t>(shown.width()) * 4,
                     over_);
        kelmoth_page_put(rgba_.data(), shown.left, shown.top, shown.width(), shown.height());
    }
}

PixelImage WebPlatform::render_caption(const char* caption, const char* font, int points, Colour colour,
                                       double scale) {
    int width = 0, height = 0;
    if (!kelmoth_page_draw_caption(caption, font, points * scale, colour, &width, &height))
        throw RaisedError(errors::kOperationFailed, "Label1", "No font is installed");
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Reads the caption last drawn, so no other caption may be drawn between the two page calls;
    // the size returned by the first one determines the buffer.
    kelmoth_page_read_caption(rgba.data());
    PixelImage text(width, height);
    for (std::size_t i = 0; i < text.pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[4 * i];
        // The reverse of rgba_of. Widening to 32 unsigned bits comes before the shift, because an
        // alpha of 128 or more shifted by 24 would not fit an int.
        text.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return text;
}

PointerRef WebPlatform::make_pointer(const PixelImage& picture, int hot_x, int hot_y) {
    const std::vector<std::uint8_t> rgba = rgba_of(picture);
    const int number = kelmoth_page_make_pointer(rgba.data(), picture.width, picture.height, hot_x, hot_y);
    // The page answers 0 for a refused picture, and set_pointer uses 0 for the arrow, so it must
    // not be wrapped as a pointer.
    if (number == 0) throw RaisedError(errors::kInvalidPicture, "Form1", "Invalid cursor");
    return std::make_shared<const PagePointer>(number);
}

void WebPlatform::set_pointer(const NativePointer* pointer) {
    // The cast is unchecked: a non-null pointer has to be one that make_pointer created.
    kelmoth_page_set_pointer(pointer ? static_cast<const PagePointer*>(pointer)->number() : 0);
}

bool WebPlatform::play_clip(const std::uint8_t* riff_image, std::size_t size) {
    // Browsers decode PCM WAVE files alone; the program's clips are ADPCM.
    const WaveSamples wave = wave_samples(riff_image, riff_form_size(riff_image, size));
    if (wave.empty()) return false;
    // The samples of all channels are counted together, so 2000 stereo samples are 1000 frames.
    // The empty case has returned before this division.
    kelmoth_page_play(wave.samples.data(), wave.samples.size() / static_cast<std::size_t>(wave.channels),
                      wave.channels, wave.rate);
    return true;
}

void WebPlatform::read_events(std::optional<int> timeout_ms, std::size_t limit, std::vector<InputEvent>& batch) {
    (void)timeout_ms;
    batch.clear();
    // Takes the oldest events up to the limit and leaves the rest in order. With 5 queued and a
    // limit of 3, 2 remain, and input_waits then reports true so that another turn can follow at
    // once.
    const auto taken = queued_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, queued_.size()));
    batch.assign(queued_.begin(), taken);
    queued_.erase(queued_.begin(), taken);
}

void WebPlatform::queue(const InputEvent& event) { queue_event(queued_, event); }

}  // namespace kelmoth::web
