// SDL's video on an X server of the test's own, for the SDL platform's tests.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/virtual_display.h"

namespace kelmoth::sdl {

class SdlOnVirtualDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << display_.failure();
        setenv("DISPLAY", display_.name().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        unsetenv("DISPLAY");
    }

private:
    kelmoth::testing::VirtualDisplay display_;
};

}  // namespace kelmoth::sdl
