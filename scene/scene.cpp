#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kelmoth {

namespace {

constexpr std::uintptr_t kForm1Context = 1;
constexpr std::uintptr_t kPicGrandeContext = 2;
// Centres this near hold no sum of a disc's reach that overflows an int.
constexpr float kNearCanvas = 1 << 28;

// Columns [left, right) of `row`, which both buffers hold.
void copy_span(PixelBuffer to, PixelBuffer from, int row, int left, int right) {
    std::memcpy(to.pixels + static_cast<std::ptrdiff_t>(row) * to.pitch + left,
                from.pixels + static_cast<std::ptrdiff_t>(row) * from.pitch + left,
                static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
}

}  // namespace

void Scene::create(ScenePictures pictures) {
    pictures_ = std::move(pictures);
    canvas_ = PixelImage(layout::kForm1.width, layout::kForm1.height, argb_of(layout::kForm1.back_colour));
    canvas_is_background_ = false;
    auto& label = controls_[layout::index_of(Control::Label1)];
    label.width = static_cast<float>(pictures_.caption.width);
    label.height = static_cast<float>(pictures_.caption.height);
    changed(whole());
}

DeviceContext Scene::context_of(Drawable drawable) {
    return {drawable == Drawable::Form1 ? kForm1Context : kPicGrandeContext};
}

PixelImage* Scene::image_of(DeviceContext context) {
    if (!created()) return nullptr;
    if (context.handle == kForm1Context) return &canvas_;
    if (context.handle == kPicGrandeContext) return &pictures_.background;
    return nullptr;
}

const PixelImage* Scene::picture_of(Control control) const {
    switch (control) {
        case Control::Image2: return &pictures_.quit;
        case Control::Image3: return &pictures_.moon;
        case Control::Label1: return &pictures_.caption;
        case Control::PicGrande: return nullptr;  // hidden by design: its picture is a copy source
    }
    return nullptr;
}

PixelRect Scene::box_of(const layout::ControlState& control) const {
    const int left = layout::to_pixel(control.left), top = layout::to_pixel(control.top);
    return {left, top, left + static_cast<int>(std::ceil(control.width)),
            top + static_cast<int>(std::ceil(control.height))};
}

bool Scene::set_visible(Control control, bool visible) {
    auto& state = controls_[layout::index_of(control)];
    if (state.visible == visible) return false;
    state.visible = visible;
    if (!picture_of(control)) return false;
    changed(box_of(state));
    return true;
}

bool Scene::move(Control control, float left, float top) {
    auto& state = controls_[layout::index_of(control)];
    const PixelRect before = box_of(state);
    state.left = left;
    state.top = top;
    const PixelRect after = box_of(state);
    const bool shifts = before.left != after.left || before.top != after.top;
    if (!shifts || !state.visible || !picture_of(control)) return false;
    changed(before.united(after));
    return true;
}

void Scene::draw_circle(float x, float y, float radius) {
    if (!created()) return;
    const DiscRows* rows = disc_shapes_.rows_of(radius);
    if (rows)
        draw_disc(canvas_.view(), x, y, *rows, argb_of(fore_), argb_of(fill_));
    else
        draw_disc(canvas_.view(), x, y, radius, argb_of(fore_), argb_of(fill_));
    discs_unshown_ = true;
    if (rows && std::abs(x) < kNearCanvas && std::abs(y) < kNearCanvas)
        return add_disc(x, y, *rows);
    drawn_on_background_.add(disc_bounds(x, y, radius, canvas_.width, canvas_.height));
}

void Scene::add_disc(float cx, float cy, const DiscRows& rows) {
    // The rows draw_disc fills, each cut to the canvas.
    const int x = static_cast<int>(std::nearbyint(double{cx})), y = static_cast<int>(std::nearbyint(double{cy}));
    const int top = std::max(y - rows.reach(), 0), bottom = std::min(y + rows.reach(), canvas_.height - 1);
    for (int row = top; row <= bottom; ++row) {
        const int half = rows.half_width(std::abs(row - y));
        const int left = std::max(x - half, 0), right = std::min(x + half + 1, canvas_.width);
        drawn_on_background_.add(row, left, right);
    }
}

void Scene::clear() {
    if (!created()) return;
    std::fill(canvas_.pixels.begin(), canvas_.pixels.end(), argb_of(layout::kForm1.back_colour));
    canvas_is_background_ = false;
    changed(whole());
}

bool Scene::bit_blt(DeviceContext dest, int x, int y, int width, int height, DeviceContext src,
                    int sx, int sy, std::uint32_t rop) {
    PixelImage* to = image_of(dest);
    PixelImage* from = image_of(src);
    if (!to || !from || rop != kSrcCopy) return false;
    if (copies_whole_background(to, from, x, y, width, height, sx, sy)) {
        // Only where the canvas differs from the background does it change.
        if (!canvas_is_background_) {
            drawn_on_background_.clear();
            drawn_on_background_.add(whole());
        }
        const PixelBuffer canvas = to->view(), background = from->view();
        drawn_on_background_.for_each(
            [&](int row, int left, int right) { copy_span(canvas, background, row, left, right); });
        changed_.add(drawn_on_background_);
        drawn_on_background_.clear();
        canvas_is_background_ = true;
        return true;
    }
    copy_pixels(to->view(), x, y, width, height, from->view(), sx, sy);
    canvas_is_background_ = false;  // the canvas, or the picture it was a copy of, changed
    if (to == &canvas_) changed(PixelRect{x, y, x + width, y + height});
    return true;
}

bool Scene::copies_whole_background(const PixelImage* to, const PixelImage* from, int x, int y,
                                    int width, int height, int sx, int sy) const {
    return to == &canvas_ && from == &pictures_.background && x == 0 && y == 0 && sx == 0 &&
           sy == 0 && width >= canvas_.width && height >= canvas_.height &&
           from->width == to->width && from->height == to->height;
}

void Scene::compose(PixelBuffer frame, const PixelRect& area) const {
    const PixelRect clip = area.clipped(canvas_.width, canvas_.height);
    if (clip.empty()) return;
    copy_pixels(frame, clip.left, clip.top, clip.width(), clip.height(),
                canvas_.view(), clip.left, clip.top);
    // Bottom of the stack first, so upper controls paint over lower ones.
    for (auto design = layout::kControls.rbegin(); design != layout::kControls.rend(); ++design) {
        const auto& state = control(design->control);
        const PixelImage* picture = picture_of(design->control);
        if (!state.visible || !picture || picture->empty()) continue;
        if (caption_apart_ && design->control == Control::Label1) continue;
        blend_picture(frame, layout::to_pixel(state.left), layout::to_pixel(state.top),
                      picture->view(), clip.left, clip.top, clip.right,
                      clip.bottom);
    }
}

const PixelSpans& Scene::changed() {
    // The discs join the changed pixels once a frame, their spans one by
    // then: a chain's discs overlap.
    if (discs_unshown_) changed_.add(drawn_on_background_);
    discs_unshown_ = false;
    return changed_;
}

void Scene::compose(PixelBuffer frame, const PixelSpans& spans, const PixelRect& area) const {
    const PixelRect clip = area.clipped(canvas_.width, canvas_.height);
    const PixelBuffer canvas = canvas_.view();
    spans.for_each_within(clip, [&](int row, int left, int right) { copy_span(frame, canvas, row, left, right); });
    // Each control over the spans it covers alone; bottom of the stack first.
    for (auto design = layout::kControls.rbegin(); design != layout::kControls.rend(); ++design) {
        const auto& state = control(design->control);
        const PixelImage* picture = picture_of(design->control);
        if (!state.visible || !picture || picture->empty()) continue;
        if (caption_apart_ && design->control == Control::Label1) continue;
        const int left = layout::to_pixel(state.left), top = layout::to_pixel(state.top);
        const PixelRect box = PixelRect{left, top, left + picture->width, top + picture->height}.intersected(clip);
        spans.for_each_within(box, [&](int row, int from, int to) {
            blend_picture(frame, left, top, picture->view(), from, row, to, row + 1);
        });
    }
}

void Scene::set_caption_apart(bool apart) {
    if (apart == caption_apart_) return;
    caption_apart_ = apart;
    if (const PixelRect box = caption_box(); !box.empty()) changed(box);
}

PixelRect Scene::caption_box() const {
    const auto& label = control(Control::Label1);
    return label.visible ? box_of(label) : PixelRect{};
}

PointerChoice Scene::pointer_choice(bool has_custom_picture) const {
    if (!pointer_) return PointerChoice::Arrow;
    const auto control = layout::control_at(controls_, pointer_->x, pointer_->y);
    if (control && layout::kControls[layout::index_of(*control)].hand_pointer) return PointerChoice::Hand;
    if (pointer_style_ == PointerStyle::Custom && has_custom_picture) return PointerChoice::Custom;
    return PointerChoice::Arrow;
}

}  // namespace kelmoth
