#include "program/program_services.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/resources.h"
#include "scene/picture_files.h"
#include "scene/pointer_images.h"
#include "scene/raster.h"
#include "core/program_words.h"
#include "program/riff_form.h"
#include "scene/scene_layout.h"

namespace kelmoth {

namespace {

// A pointer picture loaded from the resource table.
class PointerPicture : public Picture {
public:
    explicit PointerPicture(PointerRef pointer) : pointer_(std::move(pointer)) {}
    const NativePointer* pointer() const { return pointer_.get(); }

private:
    PointerRef pointer_;
};

PointerRef make_pointer(Platform& platform, const PointerImage& image) {
    return platform.make_pointer(image.picture, image.hot_x, image.hot_y);
}

}  // namespace

ProgramServices::ProgramServices(Platform& platform, std::optional<double> requested_scale)
    : platform_(platform), requested_scale_(requested_scale) {}

ProgramServices::~ProgramServices() {
    if (shown_pointer_) platform_.set_pointer(nullptr);  // no window keeps a pointer that is about to go
}

bool ProgramServices::start() {
    if (!platform_.create_backdrop()) return false;
    backdrop_ = true;
    fit_to_screen();
    if (on_load) on_load(Window::Form2);
    return true;
}

ScreenBox ProgramServices::scene_place() const {
    return centred_scene(monitor_, scale_, layout::kForm1.width, layout::kForm1.height);
}

void ProgramServices::fit_to_screen() {
    if (!backdrop_ || ended()) return;
    const ScreenFacts screen = platform_.screen();
    monitor_ = screen.monitor;
    const double scale = scene_scale(requested_scale_.value_or(screen.desktop_scale), monitor_.width,
                                     monitor_.height, layout::kForm1.width, layout::kForm1.height);
    const bool rescaled = scale != scale_;
    scale_ = scale;
    const ScreenBox backdrop =
        layout::kForm2.maximized ? monitor_ : ScreenBox{monitor_.x, monitor_.y, layout::kForm2.width, layout::kForm2.height};
    platform_.place_windows(backdrop, scene_place());
    if (!scene_.created()) return;
    if (rescaled) {
        make_hand();
        make_window_caption();
    }
    scene_.changed_all();
}

void ProgramServices::make_hand() {
    // The hand it replaces goes only after the new one shows.
    const PointerRef replaced =
        std::exchange(hand_, make_pointer(platform_, cursor_pointer_image(assets::hand_pointer(), scale_, "Form1")));
    show_pointer();
}

void ProgramServices::to_design_pixels(InputEvent& event) const {
    event.x = design_coordinate(event.x, scale_);
    event.y = design_coordinate(event.y, scale_);
}

void ProgramServices::create_form1() {
    platform_.create_scene_window(scene_place());
    frame_ = PixelImage(layout::kForm1.width, layout::kForm1.height);
    make_hand();
    create_scene({
        .background = decode_jpeg(assets::background_picture(), "PicGrande"),
        .quit = decode_icon(assets::quit_picture(), "Image2"),
        .moon = decode_icon(assets::moon_picture(), "Image3"),
        .caption = platform_.render_caption(layout::kLabelCaption, layout::kLabelFont, layout::kLabelPoints,
                                            layout::kLabelColour, 1),
    });
    make_window_caption();
}

void ProgramServices::make_window_caption() {
    window_caption_ = {};
    if (scale_ != 1) {
        try {
            // As large as the label's box at the scale, which is what shows
            // again when the label hides: a font's text grows a little more
            // or less than its size, so a caption too wide is drawn again a
            // little smaller, and what still sticks out is cut.
            const auto& label = scene_.control(Control::Label1);
            const int width = scaled_length(static_cast<int>(std::ceil(label.width)), scale_);
            const int height = scaled_length(static_cast<int>(std::ceil(label.height)), scale_);
            double size = scale_;
            PixelImage drawn;
            for (int attempt = 0; attempt < 3; ++attempt) {
                drawn = platform_.render_caption(layout::kLabelCaption, layout::kLabelFont, layout::kLabelPoints,
                                                 layout::kLabelColour, size);
                if (drawn.width <= width) break;
                size *= static_cast<double>(width) / drawn.width;
            }
            window_caption_ = PixelImage(std::min(drawn.width, width), std::min(drawn.height, height));
            copy_pixels(window_caption_.view(), 0, 0, window_caption_.width, window_caption_.height, drawn.view(), 0,
                        0);
        } catch (const RaisedError&) {
            window_caption_ = {};  // the caption scaled with the scene, as drawn for it
        }
    }
    scene_.set_caption_apart(!window_caption_.empty());
}

WindowPicture ProgramServices::caption_over() const {
    const PixelRect box = scene_.caption_box();
    if (!scene_.caption_apart() || box.empty()) return {};
    return {window_caption_.view(), scaled_length(box.left, scale_), scaled_length(box.top, scale_)};
}

void ProgramServices::show_window(Window window) {
    if (window == Window::Form2) {
        if (!backdrop_) {
            start();  // its load handler shows it
            return;
        }
        platform_.show_window(Window::Form2);
        return;
    }
    if (!scene_.created()) {
        create_form1();
        if (on_load) on_load(Window::Form1);  // its load handler shows it
        return;
    }
    platform_.show_window(Window::Form1);
    scene_.changed_all();
    present();
    show_pointer();
}

void ProgramServices::enable_window(Window window, bool enabled) {
    platform_.enable_window(window, enabled);
}

SizeF ProgramServices::backdrop_size() {
    if (!backdrop_) throw RaisedError(errors::kOperationFailed, "drawing_area_size", "The window does not exist");
    // Borderless: the window is its drawing area.
    if (!layout::kForm2.maximized) return {static_cast<float>(layout::kForm2.width), static_cast<float>(layout::kForm2.height)};
    return {static_cast<float>(monitor_.width), static_cast<float>(monitor_.height)};
}

PixelBuffer ProgramServices::frame_for(const PixelRect& area) {
    // At scale 1 the scene is composed where the window system reads it.
    const PixelBuffer window = scale_ == 1 ? platform_.window_memory(area) : PixelBuffer{};
    const bool holds_scene = window.pixels && window.width >= frame_.width && window.height >= frame_.height;
    return holds_scene ? window : frame_.view();
}

void ProgramServices::present() {
    if (!scene_.created() || ended()) return;
    try {
        // The rectangles sent hold pixels beside the changed ones, which
        // the frame holds from before: a frame composed anew is composed whole.
        const std::uint32_t* composed_in = frame_for({}).pixels;
        if (composed_in != composed_in_) scene_.changed_all();
        composed_in_ = composed_in;
        scene_.changed().cover(shown_);
        for (const PixelRect& area : shown_.rects()) {
            const PixelBuffer frame = frame_for(area);
            scene_.compose(frame, scene_.changed(), area);
            platform_.show_pixels(frame, area, scale_, caption_over());
        }
    } catch (const RaisedError& error) {
        // A scene nobody can see must not look like a running program.
        (void)failure(error.description);
        end_program();
    }
    scene_.forget_changed();
}

void ProgramServices::show_pointer() {
    if (!scene_.created()) return;
    const auto* custom = static_cast<const PointerPicture*>(custom_pointer_.get());
    const NativePointer* wanted = nullptr;  // the arrow
    switch (scene_.pointer_choice(custom != nullptr)) {
        case PointerChoice::Hand: wanted = hand_.get(); break;
        case PointerChoice::Custom: wanted = custom->pointer(); break;
        case PointerChoice::Arrow: break;
    }
    if (pointer_shown_ && wanted == shown_pointer_) return;
    platform_.set_pointer(wanted);
    shown_pointer_ = wanted;
    pointer_shown_ = true;
}

void ProgramServices::set_custom_pointer(Window, PictureRef picture) {
    if (picture && !dynamic_cast<const PointerPicture*>(picture.get()))
        throw RaisedError(errors::kInvalidPicture, "set_custom_pointer", "Invalid picture");
    // The pointer it replaces is released only after the new one shows.
    auto replaced = std::exchange(custom_pointer_, std::move(picture));
    show_pointer();
}

std::vector<std::uint8_t> ProgramServices::load_resource_bytes(int id, const std::string& type) {
    const assets::Resource* resource =
        type == "CUSTOM" && id >= 0 && id <= 0xFFFF
            ? assets::find_resource(assets::ResourceType::Custom, static_cast<std::uint16_t>(id))
            : nullptr;
    if (!resource) throw RaisedError(errors::kResourceNotFound, "load_resource_bytes", "Resource not found");
    return {resource->bytes.begin(), resource->bytes.end()};
}

PictureRef ProgramServices::load_resource_icon(int id) {
    const char* source = "load_resource_icon";
    PointerRef pointer = icon_pointer_.lock();
    if (!pointer || id != icon_pointer_id_ || scale_ != icon_pointer_scale_) {
        std::vector<std::uint8_t> icon;
        if (id >= 0 && id <= 0xFFFF) icon = assets::icon_file_from_group(static_cast<std::uint16_t>(id));
        if (icon.empty()) throw RaisedError(errors::kResourceNotFound, source, "Resource not found");
        pointer = make_pointer(platform_, icon_pointer_image(icon, scale_, source));
        icon_pointer_ = pointer;
        icon_pointer_id_ = id;
        icon_pointer_scale_ = scale_;
    }
    return std::make_shared<const PointerPicture>(std::move(pointer));
}

std::int32_t ProgramServices::play_sound(const std::uint8_t* riff_image, std::size_t size, std::uint32_t flags) {
    // Clips come from memory only, and the player reads no further than the
    // RIFF form, which must lie within the block.
    if (!(flags & kSndMemory) || riff_form_size(riff_image, size) == 0) return 0;
    return platform_.play_clip(riff_image, size) ? 1 : 0;
}

void ProgramServices::close_windows() { platform_.close_windows(); }

}  // namespace kelmoth
