// The program over a platform: what it asks of the platform at the start,
// at each scale and screen change, for pointers, frames and sounds, and how
// a start ends when the platform fails or another instance has the desktop.
#include "program/program_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/event_dispatch.h"
#include "program/run_program.h"
#include "core/program_words.h"
#include "scene/scene_layout.h"
#include "tests/support/recording_platform.h"

namespace kelmoth {
namespace {

using testing::RecordingPlatform;
using testing::ScriptedBatch;
using Lines = std::vector<std::string>;

InputEvent move(float x, float y) { return {.kind = InputKind::Move, .x = x, .y = y}; }

// The scene is centred on a 1280x1024 monitor: (1280 - 800) / 2 = 240 across and (1024 - 600) / 2
// = 212 down. The first nine log lines pin the order: the backdrop shows before the scene's window
// exists, and the caption is drawn before the first frame.
TEST(RunProgram, StartsBackdropFirstThenTheSceneAndEndsOnClose) {
    RecordingPlatform platform;
    ::testing::internal::CaptureStderr();
    run_program(platform, std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const Lines start(platform.log.begin(), platform.log.begin() + 9);
    EXPECT_EQ(start, (Lines{
                         "create_backdrop",
                         "screen",
                         "place_windows 0,0 1280x1024 240,212 800x600",
                         "show_window Form2",
                         "create_scene_window 240,212 800x600",
                         "make_pointer 32x32 at 5,0",
                         "render_caption Clicca la luna",
                         "show_window Form1",
                         "show_pixels 0,0 800x600 at 1.000000",
                     }));
    EXPECT_EQ(platform.calls("enable_window"), Lines{"enable_window Form2 off"});
    EXPECT_EQ(platform.log.back(), "close_windows") << "the script's end closes the program";
}

TEST(RunProgram, ShowsNothingWhenAnotherInstanceHasTheDesktop) {
    RecordingPlatform platform;
    platform.claimed = false;
    EXPECT_EQ(run_program(platform, std::nullopt), kExitDone);
    // The run stops after the one call: no screen query, window or pointer follows. The code is
    // kExitDone, so this counts as a normal end, unlike a refused start.
    EXPECT_EQ(platform.log, Lines{"create_backdrop"});
}

TEST(RunProgram, AStartThePlatformRefusesEndsWithOneLine) {
    // The four calls fall at different depths of the start, from its first step to the pointer
    // made after the scene's window, yet each must end with the same code and line. A new platform
    // each time keeps one refusal out of the next.
    for (const char* refused : {"create_backdrop", "create_scene_window", "show_window", "make_pointer"}) {
        RecordingPlatform platform;
        platform.failing = {refused};
        platform.script = {{move(400, 300)}};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_program(platform, std::nullopt), kExitFailed) << refused;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kelmoth: cannot start: Refused\n") << refused;
        EXPECT_EQ(platform.script.size(), 1U) << refused << ": no input is read after a failed start";
    }
}

TEST(RunProgram, AFrameThatCannotShowEndsTheProgramWithOneLine) {
    RecordingPlatform platform;
    // The start gets as far as its first frame here, so the line lacks the "cannot start" of a
    // refused start. That frame comes before the first read of input, which is why both moves are
    // still in the script.
    platform.failing = {"show_pixels"};
    platform.script = {{move(400, 300)}, {move(401, 300)}};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(platform, std::nullopt), kExitFailed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kelmoth: Refused\n");
    EXPECT_EQ(platform.calls("show_pixels").size(), 1U);
    EXPECT_EQ(platform.calls("close_windows").size(), 1U);
    EXPECT_EQ(platform.script.size(), 2U) << "no more input was read";
}

TEST(RunProgram, ABatchLargerThanTheLimitIsReadInTurns) {
    RecordingPlatform platform;
    std::vector<InputEvent> many(EventDispatch::kBatchSize + 10, move(100, 100));
    // This move has index kBatchSize + 9, so a read of kBatchSize events leaves it, with nine
    // others, for a second read. Were the rest dropped, the hand would not show.
    many.back() = move(779, 579);  // the last one over the quit button
    platform.script = {ScriptedBatch(std::chrono::milliseconds(0), many)};
    run_program(platform, std::nullopt);
    // The hand for the last move, then the arrow as the program ends.
    EXPECT_EQ(platform.calls("set_pointer"), (Lines{"set_pointer arrow", "set_pointer 32x32 at 5,0", "set_pointer arrow"}))
        << "the last move was not lost";
}

TEST(RunProgram, PointerPositionsComeInWindowPixelsAndReachTheSceneInDesignPixels) {
    // At scale 2 the quit button (763, 563) is at window pixels (1526, 1126).
    RecordingPlatform platform;
    // The scene is 1600x1200 at this scale and fits. A move to 1530, 1130 becomes 765, 565, just
    // inside the button, and 100, 100 becomes 50, 50, well off it. The hand doubles too, from
    // 32x32 at 5,0 to 64x64 at 10,0.
    platform.facts = {.monitor = {0, 0, 2560, 1440}, .desktop_scale = 2};
    platform.script = {{move(1530, 1130)}, {move(1531, 1131)}, {move(100, 100)}};
    run_program(platform, std::nullopt);
    EXPECT_EQ(platform.calls("set_pointer"),
              (Lines{"set_pointer arrow", "set_pointer 64x64 at 10,0", "set_pointer arrow"}))
        << "the hand over the button, once however often it moves there";
}

// Services with the scene created but no run loop, so that a test calls them directly. The log is
// cleared last, so what a test finds there came from its own calls. platform stands before
// services because members are built in that order and destroyed in reverse.
struct Services : ::testing::Test {
    RecordingPlatform platform;
    ProgramServices services{platform};
    Services() {
        services.start();
        services.show_window(Window::Form1);  // creates the scene
        platform.log.clear();
    }
};

TEST_F(Services, TheSceneScalesToTheDesktopWhereItFitsAndIsCentred) {
    // At 1.5 the scene is 1200x900, placed at (1920 - 1200) / 2 = 360 and (1080 - 900) / 2 = 90.
    // At 2 it would be 1200 high, more than 1080, so it goes back to 800x600. The monitor's origin
    // is added: 1920 + (2560 - 1600) / 2 = 2400. On 640x480 the window is cut to the monitor. In
    // the last case the requested 1 wins over the desktop's 1.5.
    const struct {
        ScreenBox monitor;
        double desktop;
        std::optional<double> requested;
        const char* placed;
    } cases[] = {
        {{0, 0, 1920, 1080}, 1.5, std::nullopt, "place_windows 0,0 1920x1080 360,90 1200x900"},
        {{0, 0, 1920, 1080}, 2, std::nullopt, "place_windows 0,0 1920x1080 560,240 800x600"},
        {{1920, 0, 2560, 1440}, 2, std::nullopt, "place_windows 1920,0 2560x1440 2400,120 1600x1200"},
        {{0, 0, 640, 480}, 1, std::nullopt, "place_windows 0,0 640x480 0,0 640x480"},
        {{0, 0, 1920, 1080}, 1.5, 1.0, "place_windows 0,0 1920x1080 560,240 800x600"},
    };
    for (const auto& c : cases) {
        RecordingPlatform screen;
        screen.facts = {c.monitor, c.desktop};
        ProgramServices fitted(screen, c.requested);
        fitted.start();
        EXPECT_EQ(screen.calls("place_windows"), Lines{c.placed});
    }
}

TEST_F(Services, AScreenChangeRefitsAndRemakesTheHandOnlyWhenTheScaleChanges) {
    services.pointer_moved(ScenePoint{770, 570});  // the hand shows, over the quit button
    // Another monitor size at the same scale: the windows are placed anew, but the hand's pixels
    // would be the same, so its native pointer is kept.
    platform.facts = {.monitor = {0, 0, 1920, 1080}, .desktop_scale = 1};
    services.fit_to_screen();
    EXPECT_EQ(platform.calls("place_windows"), Lines{"place_windows 0,0 1920x1080 560,240 800x600"});
    EXPECT_TRUE(platform.calls("make_pointer").empty());
    services.present();
    EXPECT_EQ(platform.calls("show_pixels"), Lines{"show_pixels 0,0 800x600 at 1.000000"}) << "all shows again";

    platform.facts = {.monitor = {0, 0, 2560, 1440}, .desktop_scale = 2};
    // The hand is on show while it is remade, so the order is make, set, destroy. With the old one
    // destroyed first, the window would for a moment show a pointer that is gone.
    services.fit_to_screen();
    EXPECT_EQ(platform.calls("make_pointer"), Lines{"make_pointer 64x64 at 10,0"});
    EXPECT_EQ(platform.calls("set_pointer").back(), "set_pointer 64x64 at 10,0");
    EXPECT_EQ(platform.pointers_alive(), 1) << "the old hand is gone";
    EXPECT_EQ(platform.shown_pointers_destroyed(), 0) << "the old hand went only after the new one showed";
}

// Off scale 1 the prompt is drawn by the font at the scale and laid on the
// scaled scene by the window, not scaled with the scene (which then leaves
// it out); hidden, it is laid on nothing.
TEST(RunProgram, OffScaleOneThePromptIsDrawnAtTheScaleAndLaidOnTheScaledScene) {
    // The frame's pixel inside the label's box at each show that covers it.
    struct Platform : RecordingPlatform {
        std::vector<std::uint32_t> under_label;
        void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override {
            RecordingPlatform::show_pixels(frame, area, scale, over);
            // Right and bottom are exclusive. The frame stays in design pixels at each scale tried
            // here, so one index serves all the cases.
            if (area.left <= 400 && 400 < area.right && area.top <= 270 && 270 < area.bottom)
                under_label.push_back(frame.pixels[270 * frame.pitch + 400]);
        }
    };
    const std::uint32_t caption = 0xFF000000U | layout::kLabelColour;  // the recording platform's caption
    // The label's box is 111x18 at 347,261 in design pixels. At 2 that is 222x36 at 694,522; at
    // 1.5 the halves round up, 520.5 to 521, 391.5 to 392 and 166.5 to 167. The caption is drawn
    // at 1 in each case and once more at the scale when that is not 1, and then the frame under
    // the label stays opaque black.
    const struct {
        double scale;
        std::vector<std::string> rendered;
        const char* shown;
        std::uint32_t in_frame;
    } cases[] = {
        {1, {"render_caption Clicca la luna"}, "show_pixels 0,0 800x600 at 1.000000", caption},
        {1.5, {"render_caption Clicca la luna", "render_caption Clicca la luna at 1.500000"},
         "show_pixels 0,0 800x600 at 1.500000, under 167x27 at 521,392", 0xFF000000U},
        {2, {"render_caption Clicca la luna", "render_caption Clicca la luna at 2.000000"},
         "show_pixels 0,0 800x600 at 2.000000, under 222x36 at 694,522", 0xFF000000U},
    };
    for (const auto& c : cases) {
        Platform platform;
        // The desktop stays at 1, so the scale under test is the requested one alone; the monitor
        // has room for 1600x1200.
        platform.facts = {.monitor = {0, 0, 2560, 1440}, .desktop_scale = 1};
        ProgramServices services(platform, c.scale);
        services.start();
        services.show_window(Window::Form1);
        services.present();
        EXPECT_EQ(platform.calls("render_caption"), c.rendered) << c.scale;
        ASSERT_FALSE(platform.calls("show_pixels").empty());
        EXPECT_EQ(platform.calls("show_pixels").front(), c.shown);
        ASSERT_FALSE(platform.under_label.empty());
        EXPECT_EQ(platform.under_label.front(), c.in_frame) << c.scale << ": the frame under the label";

        platform.log.clear();
        services.set_visible(Control::Label1, false);
        services.present();
        // This loop would pass with no frames at all, so the check after it makes sure that hiding
        // the label sent one.
        for (const std::string& shown : platform.calls("show_pixels"))
            EXPECT_EQ(shown.find(", under"), std::string::npos) << "a hidden prompt is laid on nothing: " << shown;
        EXPECT_FALSE(platform.calls("show_pixels").empty()) << "where the prompt was shows again";
    }
}

// A font whose text grows more than its size: the caption is drawn again a
// little smaller until it fits the label's box at the scale, whole.
TEST(RunProgram, APromptTooWideAtTheScaleIsDrawnAgainSmallerToFitTheLabel) {
    struct Platform : RecordingPlatform {
        std::vector<int> widths;
        PixelImage render_caption(const char* caption, const char* font, int points, Colour colour,
                                  double scale) override {
            RecordingPlatform::render_caption(caption, font, points, colour, scale);
            // Off scale 1 the text comes out 3% too wide: at 2 it is ceil(111 * 2 * 1.03) =
            // ceil(228.66) = 229 pixels, 7 more than the box's 222, so a smaller scale has to be
            // asked for.
            widths.push_back(scale == 1 ? 111 : static_cast<int>(std::ceil(111 * scale * 1.03)));
            return PixelImage(widths.back(), 18, 0xFF00FF00);
        }
        void show_pixels(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over) override {
            RecordingPlatform::show_pixels(frame, area, scale, over);
            // A frame shown with no picture over it leaves the width alone, so laid_width is that
            // of the last prompt laid on.
            if (over.picture.pixels) laid_width = over.picture.width;
        }
        int laid_width = 0;
    } platform;
    platform.facts = {.monitor = {0, 0, 2560, 1440}, .desktop_scale = 1};
    ProgramServices services(platform, 2.0);
    services.start();
    services.show_window(Window::Form1);
    services.present();
    ASSERT_GE(platform.widths.size(), 3U) << "at 1, at 2, and again smaller";
    EXPECT_EQ(platform.widths[1], 229);
    EXPECT_LE(platform.widths.back(), 222) << "the label's box at 2";
    EXPECT_EQ(platform.laid_width, platform.widths.back()) << "laid on whole";
}

TEST_F(Services, IconPointersShareOneNativePointerPerIconAndScale) {
    const PictureRef moon = services.load_resource_icon(101);
    const PictureRef again = services.load_resource_icon(101);
    EXPECT_NE(moon, again) << "each load is a new picture";
    EXPECT_EQ(platform.calls("make_pointer"), Lines{"make_pointer 32x32 at 16,16"}) << "made once";
    services.set_custom_pointer(Window::Form1, moon);
    // A null picture is accepted, and so is the Custom style after it. Neither makes a native
    // pointer, so the count stays at two.
    services.set_custom_pointer(Window::Form1, nullptr);
    services.set_pointer_style(Window::Form1, PointerStyle::Custom);
    EXPECT_EQ(platform.pointers_alive(), 2) << "the hand and the moon";
    EXPECT_THROW(services.load_resource_icon(102), RaisedError);
    EXPECT_THROW(services.load_resource_icon(-1), RaisedError);
    // A picture that did not come from load_resource_icon is refused, even though null is not.
    EXPECT_THROW(services.set_custom_pointer(Window::Form1, std::make_shared<const Picture>()), RaisedError);
}

TEST_F(Services, SoundsAreWholeRiffClipsFromMemory) {
    const std::vector<std::uint8_t> start = services.load_resource_bytes(101, "CUSTOM");
    // play_sound answers 0 for what it will not play, while loading a resource that is not there
    // throws. Half the clip is refused because its RIFF length counts more bytes than are passed.
    // Only the first call reaches the platform.
    EXPECT_EQ(services.play_sound(start.data(), start.size(), kSndAsync | kSndMemory), 1);
    EXPECT_EQ(services.play_sound(start.data(), start.size(), kSndAsync), 0) << "not from memory";
    EXPECT_EQ(services.play_sound(start.data(), start.size() / 2, kSndAsync | kSndMemory), 0) << "cut short";
    EXPECT_EQ(platform.calls("play_clip"), Lines{"play_clip " + std::to_string(start.size())});
    EXPECT_THROW(services.load_resource_bytes(103, "CUSTOM"), RaisedError);
    EXPECT_THROW(services.load_resource_bytes(101, "WAVE"), RaisedError);
}

TEST_F(Services, EndingClosesTheWindowsOnceAndShowsNoMoreFrames) {
    // Ending twice must close the windows once, and each later call, which would place windows or
    // show a frame in a live program, must leave no line in the log.
    services.end_program();
    services.end_program();
    services.scene_exposed();
    services.present();
    services.fit_to_screen();
    EXPECT_EQ(platform.log, Lines{"close_windows"});
}

}  // namespace
}  // namespace kelmoth
