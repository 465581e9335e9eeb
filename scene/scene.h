// What Form1 shows, kept by the program itself on every platform: its
// drawing (the canvas), the picture box's picture, the controls with their
// pictures, and which pointer the place under the mouse asks for.
//
// Only what changed is shown again: the scene keeps the pixels that changed
// since it was last shown, as spans of rows. A frame copies the background
// over the canvas and draws the chain on it; the copy changes just the
// pixels the last discs covered, to the pixel, so those and the new discs'
// are all that is composed for the window (and about all it is sent).
#pragma once

#include <optional>

#include "core/services.h"
#include "scene/pixel_image.h"
#include "scene/pixel_rect.h"
#include "scene/pixel_spans.h"
#include "scene/scene_layout.h"

namespace kelmoth {

// A place in Form1's drawing area, in the design's pixels.
struct ScenePoint {
    float x = 0;
    float y = 0;
};

// Which pointer Form1 shows.
enum class PointerChoice { Arrow, Hand, Custom };

// The pictures of Form1's design, decoded by the platform.
struct ScenePictures {
    PixelImage background;  // the picture box's picture, 800 x 600, opaque
    PixelImage quit;        // Image2's picture
    PixelImage moon;        // Image3's picture
    PixelImage caption;     // Label1's caption as drawn in its font
};

class Scene {
public:
    Scene() : controls_(layout::initial_control_states()) {}

    // Takes the design's pictures and starts with a black drawing area; the
    // label's box follows the caption as drawn.
    void create(ScenePictures pictures);
    bool created() const { return !canvas_.empty(); }

    const layout::ControlStates& controls() const { return controls_; }
    const layout::ControlState& control(Control control) const {
        return controls_[layout::index_of(control)];
    }
    // True if the change shows on screen.
    bool set_visible(Control control, bool visible);
    // True if the control shifts on screen.
    bool move(Control control, float left, float top);

    // Outline and inside colours of the next disc.
    void set_fore_colour(Colour colour) { fore_ = colour; }
    void set_fill_colour(Colour colour) { fill_ = colour; }
    void draw_circle(float x, float y, float radius);
    void clear();
    // A block copy between Form1's canvas and the picture box's picture;
    // false if a handle is neither or the operation is not a plain copy.
    bool bit_blt(DeviceContext dest, int x, int y, int width, int height, DeviceContext src,
                 int sx, int sy, std::uint32_t rop);
    static DeviceContext context_of(Drawable drawable);

    // The pixels changed since forget_changed.
    const PixelSpans& changed();
    void forget_changed() { changed_.clear(); }
    // Everything shows again (the window was exposed, rescaled, shown).
    void changed_all() { changed(whole()); }
    // The canvas with the visible controls over it, within `area`, into
    // `frame` (as large as the canvas).
    void compose(PixelBuffer frame, const PixelRect& area) const;
    // The same along `spans` alone, within `area`.
    void compose(PixelBuffer frame, const PixelSpans& spans, const PixelRect& area) const;
    // Whether compose leaves the label's caption out, the window laying it
    // on at its own resolution.
    void set_caption_apart(bool apart);
    bool caption_apart() const { return caption_apart_; }
    // The label's box in the design's pixels while it shows; else empty.
    PixelRect caption_box() const;

    // The pointer is over Form1 at `point`, or has left it.
    void pointer_at(std::optional<ScenePoint> point) { pointer_ = point; }
    bool pointer_inside() const { return pointer_.has_value(); }
    void set_pointer_style(PointerStyle style) { pointer_style_ = style; }
    PointerStyle pointer_style() const { return pointer_style_; }
    // What the pointer shows where it is, given whether a custom picture is set.
    PointerChoice pointer_choice(bool has_custom_picture) const;

private:
    PixelImage* image_of(DeviceContext context);
    const PixelImage* picture_of(Control control) const;
    PixelRect box_of(const layout::ControlState& control) const;
    PixelRect whole() const { return {0, 0, canvas_.width, canvas_.height}; }
    void changed(const PixelRect& area) { changed_.add(area.clipped(canvas_.width, canvas_.height)); }
    // The disc draw_disc draws with `rows`, its centre near the canvas.
    void add_disc(float cx, float cy, const DiscRows& rows);
    bool copies_whole_background(const PixelImage* to, const PixelImage* from, int x, int y,
                                 int width, int height, int sx, int sy) const;

    layout::ControlStates controls_;
    ScenePictures pictures_;
    PixelImage canvas_;
    Colour fore_ = 0;
    Colour fill_ = 0;
    PixelSpans changed_;
    DiscShapes disc_shapes_;
    // While `canvas_is_background_`, the canvas holds the background picture
    // everywhere outside `drawn_on_background_`.
    bool canvas_is_background_ = false;
    bool caption_apart_ = false;
    PixelSpans drawn_on_background_;
    // Whether discs were drawn since changed_ last took in drawn_on_background_.
    bool discs_unshown_ = false;
    std::optional<ScenePoint> pointer_;
    PointerStyle pointer_style_ = layout::kForm1PointerStyle;
};

}  // namespace kelmoth
