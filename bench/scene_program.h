// The program's own scene and services for the bench programs: Form1 created
// as at start (the real background and controls; the prompt a plain box, as
// the recording platform draws it), over the recording platform with nothing
// logged; the frame the platform is handed can be kept.
// Header only: each bench program is one file.
#pragma once

#include <cstring>

#include "core/form1.h"
#include "forms/startup.h"
#include "program/program_services.h"
#include "tests/support/recording_platform.h"

namespace kelmoth::bench {

class FramePlatform : public testing::RecordingPlatform {
public:
    FramePlatform() { keep_log = false; }
    // The scene as last shown, in the design's pixels.
    PixelImage shown{800, 600};
    void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override {
        RecordingPlatform::show_pixels(frame, area, scale, over);
        if (keep_frames)
            for (int y = area.top; y < area.bottom; ++y)
                std::memcpy(&shown.pixels[static_cast<std::size_t>(y * 800 + area.left)],
                            &frame.pixels[static_cast<std::size_t>(y * frame.pitch + area.left)],
                            static_cast<std::size_t>(area.width()) * sizeof(std::uint32_t));
    }
    bool keep_frames = false;
};

// Form1 loaded, its scene created and shown once.
struct SceneProgram {
    FramePlatform platform;
    ProgramServices services{platform};
    Form1 form;
    SceneProgram() {
        services.start();
        services.show_window(Window::Form1);
        Form1_Load(form, services);
        services.present();
    }
};

}  // namespace kelmoth::bench
