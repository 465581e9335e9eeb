// The Linux platform on an X server of the test's own, with both windows
// made, and a second client on the same server to act as another program.
#pragma once

#include <gtest/gtest.h>  // before X's headers, whose None and Bool it would read as macros
#include <X11/Xlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/scene_layout.h"
#include "sdl/sdl_platform.h"
#include "tests/support/virtual_display.h"

namespace kelmoth::sdl {

class PlatformOnVirtualDisplay : public ::testing::Test {
protected:
    explicit PlatformOnVirtualDisplay(std::vector<std::string> server_arguments = {})
        : server_(std::move(server_arguments)) {}

    void SetUp() override {
        ASSERT_FALSE(server_.name().empty()) << server_.failure();
        display_ = XOpenDisplay(server_.name().c_str());
        other_ = XOpenDisplay(server_.name().c_str());
        ASSERT_TRUE(display_ && other_) << "cannot open " << server_.name();
        platform_ = std::make_unique<SdlPlatform>(display_);
        ASSERT_TRUE(platform_->create_backdrop());
        platform_->place_windows({0, 0, 640, 480}, {0, 0, 320, 240});  // as at the start: the backdrop first
        platform_->create_scene_window({0, 0, 320, 240});
        XSync(display_, False);
        scene_ = titled(layout::kForm1.title);
        backdrop_ = titled(layout::kForm2.title);
        ASSERT_TRUE(scene_ && backdrop_);
    }
    void TearDown() override {
        platform_.reset();
        if (other_) XCloseDisplay(other_);
        if (display_) XCloseDisplay(display_);
    }

    // The window with that title, as another client finds it: the backdrop
    // among the screen's windows, the scene within it.
    ::Window titled(const char* title, ::Window under = None) const {
        ::Window root = 0, parent = 0, *children = nullptr, found = None;
        unsigned count = 0;
        XQueryTree(other_, under == None ? DefaultRootWindow(other_) : under, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && found == None; ++i) {
            char* name = nullptr;
            if (XFetchName(other_, children[i], &name) && name) {
                if (std::strcmp(name, title) == 0) found = children[i];
                XFree(name);
            }
            if (found == None) found = titled(title, children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    // Sends `event` to `window` from the other client, and waits until the
    // server has it; and, `queued`, until Xlib has read it on the platform's
    // connection (as when an earlier call read it along with its answer).
    void send(::Window window, XEvent event, bool queued = true) const {
        event.xany.window = window;
        XSendEvent(other_, window, False, NoEventMask, &event);
        XSync(other_, False);
        if (queued) XSync(display_, False);  // its answer comes after what the server sent before it
    }

    testing::VirtualDisplay server_;
    Display* display_ = nullptr;
    Display* other_ = nullptr;
    std::unique_ptr<SdlPlatform> platform_;
    ::Window scene_ = None, backdrop_ = None;
};

}  // namespace kelmoth::sdl
