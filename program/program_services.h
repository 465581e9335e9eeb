// The window services over a platform: everything the handlers ask of the
// window system, written once for every platform on top of its primitives
// (program/platform.h). The scene half (drawing, controls, block copies,
// timers) is SceneServices'; this adds the two windows and the order they
// come in, the scale the scene shows at and where it goes, the frame, the
// pointers and the program's resources and sounds.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "program/platform.h"
#include "scene/scene_services.h"

namespace kelmoth {

class ProgramServices final : public SceneServices {
public:
    // `requested_scale`, if given, replaces the desktop's own scale.
    explicit ProgramServices(Platform& platform, std::optional<double> requested_scale = std::nullopt);
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;
    ~ProgramServices() override;

    // Runs a window's load event when the window is created.
    std::function<void(Window)> on_load;

    // Creates Form2 and runs its load event: the program's start. False,
    // having shown nothing, when the program already runs on this desktop.
    bool start();

    // Screen pixels per design pixel.
    double scale() const { return scale_; }
    // A pointer event's position, given in the scene window's pixels, in the
    // design's pixels.
    void to_design_pixels(InputEvent& event) const;
    // Shows what changed since the last call.
    void present();
    void fit_to_screen() override;

    void show_window(Window window) override;
    void enable_window(Window window, bool enabled) override;
    void set_custom_pointer(Window window, PictureRef picture) override;
    std::vector<std::uint8_t> load_resource_bytes(int id, const std::string& type) override;
    PictureRef load_resource_icon(int id) override;
    std::int32_t play_sound(const std::uint8_t* riff_image, std::size_t size,
                            std::uint32_t flags) override;

private:
    DeadlineTimer::TimePoint now() override { return platform_.now(); }
    SizeF backdrop_size() override;
    void show_pointer() override;
    void close_windows() override;
    void create_form1();
    // The design's hand at the scale, shown at once where it shows.
    void make_hand();
    // The caption drawn by the font at the scale, which the window lays on
    // the scaled scene; none at scale 1, where the scene holds it.
    void make_window_caption();
    WindowPicture caption_over() const;
    ScreenBox scene_place() const;
    // The frame to compose `area` in, once the window system reads nothing
    // of an earlier frame there.
    PixelBuffer frame_for(const PixelRect& area);

    Platform& platform_;
    bool backdrop_ = false;

    // The monitor the backdrop covers, and the scene's scale on it.
    std::optional<double> requested_scale_;
    ScreenBox monitor_;
    double scale_ = 1;

    // The frame composed off scale 1 or without the window's memory.
    PixelImage frame_;
    // The frame the scene was last composed in, whole but for what changed since.
    const std::uint32_t* composed_in_ = nullptr;
    PixelRegion shown_;  // the rectangles the last frame sent
    PixelImage window_caption_;

    // Pointers: the design's hand, Form1's custom one, and the one shown
    // (nullptr: the arrow). The icon pointer last made is shared while any
    // picture holds it: a pointer loaded afresh on every move costs the
    // window system no new pointer each time.
    PointerRef hand_;
    std::shared_ptr<const Picture> custom_pointer_;
    const NativePointer* shown_pointer_ = nullptr;
    bool pointer_shown_ = false;
    std::weak_ptr<const NativePointer> icon_pointer_;
    int icon_pointer_id_ = 0;
    double icon_pointer_scale_ = 0;
};

}  // namespace kelmoth
