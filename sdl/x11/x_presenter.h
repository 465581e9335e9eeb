// Puts the scene's composed pixels into its X window, scaled and converted
// to the pixels the window has (30-bit, 24, 16, and 8-bit palettes).
//
// On a local display with shared memory (MIT-SHM) the scaler writes straight
// into an image the server reads: an area costs one request and no copy
// through the socket. An area of an earlier frame the server may still be
// reading is not written again before the server says it is done (areas of
// the same frame may overlap: they hold the same pixels). The server is
// asked for its word only on a frame's last area: it takes requests in
// order, so that word stands for the frame's other areas too, and a frame
// costs one event to read however many areas it has. The last area is held
// back until the frame ends (next_frame) to know it is the last. Elsewhere
// (a remote display, a server without the extension or that refuses it)
// XPutImage sends the pixels. At scale 1 the scene can be composed in the
// shared image itself: no copy at all. A frame of one small area (the
// moon's steps) goes through the socket all the same: the server takes it
// with the request, and there is no word of the server's to wait for and
// read.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <deque>
#include <vector>

#include "scene/pixel_rect.h"
#include "scene/pixel_scaling.h"
#include "scene/raster.h"

namespace kelmoth::x11 {

class XPresenter {
public:
    // Throws RaisedError, saying why, when the window's pixels are of a kind
    // the program cannot draw.
    XPresenter(Display* display, ::Window window);
    ~XPresenter();
    XPresenter(const XPresenter&) = delete;
    XPresenter& operator=(const XPresenter&) = delete;

    // Shows the design pixels of `area` of `frame` at `scale`, with `over`
    // laid on them, in a window of window_width x window_height; through
    // shared memory, the frame's last area is sent when the frame ends.
    // Throws RaisedError if it cannot.
    void show(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over, int window_width,
              int window_height);

    // The shared image itself, as the design's pixels at scale 1, once the
    // server reads nothing of an earlier frame within `area`: the scene is
    // composed straight into it, then shown from it. Empty where the image is
    // not plain 0xAARRGGBB or the socket carries the pixels.
    PixelBuffer window_memory(const PixelRect& area, int window_width, int window_height);

    // The frame's areas are all shown: what is shown from now on belongs
    // to the next frame.
    void next_frame();

    // Whether the event is the server's word that it has read a shared
    // image; the areas it read may then be written again.
    bool put_done(const XEvent& event);

    // Whether frames go through shared memory (for tests and benchmarks).
    bool shares_memory() const { return shared_ != nullptr; }

private:
    bool share_memory(int width, int height);
    void drop_shared_image();
    // Waits until the server reads nothing of an earlier frame.
    void wait_for_puts();
    // The puts the server's word is about: up to the one that asked for it.
    void pop_answered();
    // Waits until the server reads nothing of an earlier frame in `shown`.
    void make_writable(const PixelRect& shown);
    // Asks the server to take the area held back from the shared image,
    // with or without its word when done.
    void put_held(bool answer);
    void put_through_socket(PixelBuffer frame, const PixelRect& shown, double scale, const WindowPicture& over);
    // The area held back, at most kSmallPut pixels, sent from the shared
    // image through the socket by XCB.
    void put_small(const PixelRect& shown);

    // About where one more message from the server costs more than sending
    // the pixels along (a 64 x 64 area: 16 KiB).
    static constexpr long kSmallPut = 4096;

    Display* display_;
    ::Window window_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    GC gc_ = nullptr;
    PixelConverter converter_;
    int completion_event_ = -1;      // the server's "done" event, if shared memory may be used
    XImage* shared_ = nullptr;       // the window's size, in shared memory
    XShmSegmentInfo segment_{};
    struct Put {
        PixelRect area;
        unsigned long frame;
        bool answered;  // the server's word comes for this one, and stands for those before it
    };
    std::deque<Put> reading_;  // what the server has not said it is done with, oldest first
    unsigned long frame_ = 0;
    PixelRect held_;           // the frame's area shown last, not sent yet (empty: none)
    bool frame_put_ = false;   // whether an area of this frame went to the server from the shared image
    std::vector<std::uint8_t> pixels_;  // the socket's way: one area's pixels
};

}  // namespace kelmoth::x11
