// SDL's events as the program's input: each kind the platform reads, on the
// scene window and on the backdrop, turned into the input event the dispatch
// expects, positions in window pixels, in the order they came.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/scene_layout.h"
#include "sdl/sdl_platform.h"
#include "tests/sdl/sdl_fixture.h"

namespace kelmoth::sdl {
namespace {

class SdlInput : public SdlOnVirtualDisplay {
protected:
    void SetUp() override {
        SdlOnVirtualDisplay::SetUp();
        if (HasFatalFailure()) return;
        platform_ = std::make_unique<SdlPlatform>();
        ASSERT_TRUE(platform_->create_backdrop());
        platform_->create_scene_window({0, 0, 800, 600});
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                if (std::strcmp(SDL_GetWindowTitle(window), layout::kForm1.title) == 0) scene_ = id;
                if (std::strcmp(SDL_GetWindowTitle(window), layout::kForm2.title) == 0) backdrop_ = id;
            }
        ASSERT_NE(scene_, 0U);
        ASSERT_NE(backdrop_, 0U);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what making the windows queued
    }
    void TearDown() override {
        platform_.reset();
        SdlOnVirtualDisplay::TearDown();
    }

    static SDL_Event motion(Uint32 window, int x, int y, Uint32 held) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = window;
        event.motion.state = held;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    static SDL_Event button(Uint32 type, Uint32 window, Uint8 which, int x, int y) {
        SDL_Event event{};
        event.button.type = type;
        event.button.windowID = window;
        event.button.button = which;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event key(SDL_Keycode code, Uint16 mod, Uint8 repeat) {
        SDL_Event event{};
        event.key.type = SDL_KEYDOWN;
        event.key.repeat = repeat;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        return event;
    }
    static SDL_Event window_event(Uint32 window, Uint8 what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = window;
        event.window.event = what;
        return event;
    }

    std::unique_ptr<SdlPlatform> platform_;
    Uint32 scene_ = 0, backdrop_ = 0;
};

std::string describe(const InputEvent& e) {
    static const char* const kinds[] = {"Move", "Leave", "PointerOther", "Press", "Release", "QuitKey",
                                        "Close", "Exposed", "ScreenChanged", "Native"};
    std::string text = kinds[static_cast<int>(e.kind)];
    if (e.kind == InputKind::Move || e.kind == InputKind::Press || e.kind == InputKind::Release)
        text += " " + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)) +
                " button " + std::to_string(e.button);
    return text;
}

TEST_F(SdlInput, EachEventBecomesTheInputTheDispatchExpects) {
    const struct {
        SDL_Event event;
        const char* becomes;
    } cases[] = {
        {motion(scene_, 10, 20, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK), "Move 10,20 button 5"},
        {motion(backdrop_, 10, 20, 0), "PointerOther"},
        {button(SDL_MOUSEBUTTONDOWN, scene_, SDL_BUTTON_RIGHT, 799, 599), "Press 799,599 button 2"},
        {button(SDL_MOUSEBUTTONUP, scene_, SDL_BUTTON_LEFT, 3, 4), "Release 3,4 button 1"},
        {button(SDL_MOUSEBUTTONDOWN, backdrop_, SDL_BUTTON_LEFT, 3, 4), "Native"},
        {key(SDLK_ESCAPE, 0, 0), "QuitKey"},
        {key(SDLK_ESCAPE, 0, 1), "Native"},
        {key(SDLK_F4, KMOD_LALT, 0), "Close"},
        {key(SDLK_F4, 0, 0), "Native"},
        {window_event(scene_, SDL_WINDOWEVENT_LEAVE), "Leave"},
        {window_event(backdrop_, SDL_WINDOWEVENT_LEAVE), "PointerOther"},
        {window_event(scene_, SDL_WINDOWEVENT_ENTER), "PointerOther"},
        {window_event(scene_, SDL_WINDOWEVENT_EXPOSED), "Exposed"},
        {window_event(backdrop_, SDL_WINDOWEVENT_EXPOSED), "Native"},
        {window_event(backdrop_, SDL_WINDOWEVENT_CLOSE), "Close"},
        {window_event(12345, SDL_WINDOWEVENT_CLOSE), "Native"},
    };
    std::vector<std::string> expected;
    for (auto c : cases) {
        ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
        expected.emplace_back(c.becomes);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    expected.emplace_back("Close");

    std::vector<InputEvent> batch;
    platform_->read_events(0, 256, batch);
    std::vector<std::string> read;
    for (const InputEvent& event : batch) read.push_back(describe(event));
    EXPECT_EQ(read, expected);
}

TEST_F(SdlInput, ABatchHoldsAtMostItsLimitAndTheRestComesNext) {
    for (int i = 0; i < 10; ++i) {
        SDL_Event event = motion(scene_, i, i, 0);
        SDL_PushEvent(&event);
    }
    std::vector<InputEvent> batch;
    platform_->read_events(0, 4, batch);
    ASSERT_EQ(batch.size(), 4U);
    EXPECT_EQ(batch[3].x, 3);
    platform_->read_events(0, 256, batch);
    ASSERT_EQ(batch.size(), 6U);
    EXPECT_EQ(batch[0].x, 4) << "in the order they came";
    platform_->read_events(0, 256, batch);
    EXPECT_TRUE(batch.empty()) << "a wait that runs out reads nothing";
}

}  // namespace
}  // namespace kelmoth::sdl
