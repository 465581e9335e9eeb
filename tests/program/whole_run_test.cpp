// One whole session of the program, scripted on the recording platform's
// clock: the start, the moon clicked, a run with the pointer steering the
// comet (below the mountains' line and over the quit button too), the run's
// 91 ticks, a second run, and the quit button. Everything the program asks
// of its platform, with the time and a hash of every area's pixels, and of
// the whole screen after each frame, must be what
// tests/program/whole_run.record holds (a change in the areas sent alone
// leaves the screen's lines as they are). After a change that is meant to
// alter it, tests/program/update_whole_run_record.sh writes it anew; the
// diff shows what changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/form1.h"
#include "forms/startup.h"
#include "orbit/orbit.h"
#include "program/program_services.h"
#include "program/run_program.h"
#include "tests/support/recording_platform.h"

namespace kelmoth {
namespace {

using std::chrono::milliseconds;
using testing::RecordingPlatform;
using testing::ScriptedBatch;

constexpr const char* kRecord = KELMOTH_SOURCE_DIR "/tests/program/whole_run.record";
constexpr int kOrbitTick = 50;  // ms

// The moon's centre after `ticks` orbit ticks, as the program moves it.
ScenePoint moon_after(int ticks) {
    RecordingPlatform platform;
    ProgramServices services(platform);
    services.start();
    services.show_window(Window::Form1);
    Form1 form;
    Form1_Load(form, services);
    for (int i = 0; i < ticks; ++i) Timer2_Tick(form, services);
    return {services.left(Control::Image3) + 16, services.top(Control::Image3) + 16};
}

InputEvent at(InputKind kind, ScenePoint point) {
    return {.kind = kind, .x = point.x, .y = point.y, .button = kind == InputKind::Move ? std::int16_t{0} : buttons::kLeft};
}

// A click on the moon a few ms after orbit tick `tick`, the release 40 ms later.
void click_moon(std::deque<ScriptedBatch>& script, int tick) {
    const ScenePoint moon = moon_after(tick);
    script.emplace_back(milliseconds(tick * kOrbitTick + 5), std::vector{at(InputKind::Press, moon)});
    script.emplace_back(milliseconds(tick * kOrbitTick + 45), std::vector{at(InputKind::Release, moon)});
}

// Pointer moves every 10 ms from `from` to `to` ms, on a figure that dips
// below the mountains' line now and then.
void steer(std::deque<ScriptedBatch>& script, int from, int to) {
    for (int t = from; t < to; t += 10) {
        const double s = t / 1000.0;
        const ScenePoint point{static_cast<float>(std::lround(400 + 330 * std::sin(3.7 * s))),
                               static_cast<float>(std::lround(300 + 190 * std::sin(5.3 * s)))};
        script.emplace_back(milliseconds(t), std::vector{at(InputKind::Move, point)});
    }
}

std::vector<std::string> read_lines(const char* path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The session on `platform`.
void run_session(RecordingPlatform& platform) {
    click_moon(platform.script, 60);
    steer(platform.script, 3100, 7800);
    // Over the quit button during the run: the hand, and no target.
    platform.script.emplace_back(milliseconds(7810), std::vector{at(InputKind::Move, {779, 579})});
    click_moon(platform.script, 180);
    steer(platform.script, 9100, 13800);
    platform.script.emplace_back(milliseconds(14005), std::vector{at(InputKind::Press, {779, 579})});
    platform.script.emplace_back(milliseconds(14045), std::vector{at(InputKind::Release, {779, 579})});
    run_program(platform, std::nullopt);
}

void expect_record(const RecordingPlatform& platform) {
    const std::vector<std::string> expected = read_lines(kRecord);
    ASSERT_FALSE(expected.empty()) << "no record at " << kRecord;
    EXPECT_EQ(platform.calls("play_clip").size(), 5U) << "two runs' start and end cues, and the quit's";
    EXPECT_EQ(platform.shown_pointers_destroyed(), 0);
    for (std::size_t i = 0; i < std::min(expected.size(), platform.record.size()); ++i)
        ASSERT_EQ(platform.record[i], expected[i]) << "first difference, at line " << i + 1;
    EXPECT_EQ(platform.record.size(), expected.size());
}

TEST(WholeRun, DoesWhatItsRecordSays) {
    RecordingPlatform platform;
    run_session(platform);
    if (const char* write = std::getenv("KELMOTH_WRITE_RECORD")) {
        std::ofstream out(write);
        for (const std::string& line : platform.record) out << line << '\n';
        GTEST_SKIP() << "record written to " << write;
    }
    expect_record(platform);
}

// Composed in the memory the window is shown from, every frame is the same.
TEST(WholeRun, ShowsTheSameFramesComposedInTheWindowsOwnMemory) {
    RecordingPlatform platform;
    platform.window = PixelImage(800, 600, 0xDEADBEEF);
    run_session(platform);
    expect_record(platform);
    EXPECT_EQ(platform.shown_from_window, static_cast<int>(platform.calls("show_pixels").size()));
}

}  // namespace
}  // namespace kelmoth
