/*
 * Brings areas of composed pixels to an X window by shared memory, by a small copy through XCB, or
 * by XPutImage. The constructor picks the converter from the window's visual and notes whether
 * shared memory may be tried. For shared memory, show() makes an image of the window's size and
 * holds back the newest area; next_frame() sends it and moves the frame number on. Sent puts queue
 * in reading_ until put_done() or wait_for_puts() takes the server's answer, and make_writable()
 * checks that queue before pixels are overwritten. Once completion_event_ is -1, areas go through
 * the socket.
 */
#include "sdl/x11/x_presenter.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/shm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/services.h"
#include "sdl/x11/display_loss.h"

namespace kelmoth::x11 {

namespace {

[[noreturn]] void cannot_show(const std::string& why) {
    throw RaisedError(errors::kOperationFailed, "Form1", "cannot show the scene: " + why);
}

const char* class_name(int visual_class) {
    switch (visual_class) {
        case StaticGray: return "StaticGray";
        case GrayScale: return "GrayScale";
        case StaticColor: return "StaticColor";
        case PseudoColor: return "PseudoColor";
        case TrueColor: return "TrueColor";
        case DirectColor: return "DirectColor";
        default: return "unknown";
    }
}

// Not the same as the depth: 24-bit pixels commonly take 32 bits each. A depth the server does not
// list gives 0, which the constructor refuses.
int bits_per_pixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

// Reads the whole map, entry i being pixel i. More than 256 entries are refused because nearest()
// returns a pixel in one byte; the list returned is not empty.
std::vector<XColor> colour_map(Display* display, Colormap colours, int entries, const std::string& kind) {
    if (entries <= 0 || entries > 256) cannot_show(kind + " with no colours to use");
    std::vector<XColor> held(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) held[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
    XQueryColors(display, colours, held.data(), entries);
    return held;
}

// The smallest squared distance over the top 8 bits of each channel; the first entry wins a tie. A
// best of -1 means none is chosen yet.
std::uint8_t nearest(const std::vector<XColor>& held, const XColor& wanted) {
    long best = -1;
    std::uint8_t pixel = 0;
    for (const XColor& c : held) {
        const long r = (c.red >> 8) - (wanted.red >> 8), g = (c.green >> 8) - (wanted.green >> 8),
                   b = (c.blue >> 8) - (wanted.blue >> 8);
        const long distance = r * r + g * g + b * b;
        if (best < 0 || distance < best) {
            best = distance;
            pixel = static_cast<std::uint8_t>(c.pixel);
        }
    }
    return pixel;
}

// A palette display: 216 colours of the window's colour map (the screen's
// own, shown when no window manager installs others), six levels a channel;
// where the map is full, the nearest it holds.
std::array<std::uint8_t, 216> colour_cube(Display* display, const XWindowAttributes& attributes,
                                          const std::string& kind) {
    std::vector<XColor> held;  // the whole map, read once it is full
    std::array<std::uint8_t, 216> cube{};
    for (int i = 0; i < 216; ++i) {
        // The index is red * 36 + green * 6 + blue, each 0 to 5: 100 is 2, 4, 4, so 0x6666,
        // 0xCCCC, 0xCCCC. Level 5 gives 0xFFFF.
        XColor colour{};
        colour.red = static_cast<unsigned short>(i / 36 * 0x3333);
        colour.green = static_cast<unsigned short>(i / 6 % 6 * 0x3333);
        colour.blue = static_cast<unsigned short>(i % 6 * 0x3333);
        // A filled `held` also marks that an allocation has failed: the remaining colours are
        // matched without asking the server again.
        if (held.empty() && XAllocColor(display, attributes.colormap, &colour)) {
            cube[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(colour.pixel);
            continue;
        }
        if (held.empty()) held = colour_map(display, attributes.colormap, attributes.visual->map_entries, kind);
        cube[static_cast<std::size_t>(i)] = nearest(held, colour);
    }
    return cube;
}

// Shared memory is the server's own only on this machine.
bool local_display(Display* display) {
    // ":0" and "unix:0" pass; "localhost:10.0", as a forwarded connection has it, does not.
    const char* name = DisplayString(display);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

// Areas that merely touch do not overlap: one with right 10 and one with left 10 share no pixel.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

XPresenter::XPresenter(Display* display, ::Window window) : display_(display), window_(window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) cannot_show("the window is gone");
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    const int bits = bits_per_pixel(display, depth_);
    const std::string kind = std::to_string(depth_) + "-bit " + class_name(visual_->c_class) + " display";
    // Both classes describe their pixels by channel masks, which the converter takes. Other
    // classes need the colour cube, whose pixels are one byte each.
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
        if (bits != 16 && bits != 32) cannot_show(kind + " (" + std::to_string(bits) + " bits a pixel)");
        converter_ = PixelConverter::true_colour(bits / 8, static_cast<std::uint32_t>(visual_->red_mask),
                                                 static_cast<std::uint32_t>(visual_->green_mask),
                                                 static_cast<std::uint32_t>(visual_->blue_mask));
    } else if (bits == 8 && depth_ <= 8) {
        converter_ = PixelConverter::colour_cube(colour_cube(display, attributes, kind));
    } else {
        cannot_show(kind);
    }
    gc_ = XCreateGC(display, window, 0, nullptr);
    if (!gc_) cannot_show("no graphics context");
    if (local_display(display) && XShmQueryExtension(display)) {
        // Extension events are numbered by the server at run time, so the type is worked out from
        // the base. A value of 0 or more lets share_memory() try.
        completion_event_ = XShmGetEventBase(display) + ShmCompletion;
        xcb_get_extension_data(XGetXCBConnection(display), &xcb_shm_id);  // asked once, here, not at a frame
    }
}

XPresenter::~XPresenter() {
    // Before the graphics context is freed: dropping the image may still send the held area with
    // it.
    drop_shared_image();
    XFreeGC(display_, gc_);
}

// True when shared_ is ready at this size; false sends show() to the socket. A new size replaces
// the image, so pointers into the old one are then dead.
bool XPresenter::share_memory(int width, int height) {
    if (shared_ && shared_->width == width && shared_->height == height) return true;
    drop_shared_image();
    if (completion_event_ < 0) return false;
    // Made without pixels, to learn the bytes per line that the segment's size is worked out from.
    shared_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!shared_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shared_->bytes_per_line) * height,
                            IPC_CREAT | 0600);
    segment_.shmaddr = segment_.shmid < 0 ? reinterpret_cast<char*>(-1)
                                          : static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    // XShmAttach returns before the server has answered. any() waits for that answer, so the
    // server has attached by the time the segment is marked for removal.
    bool attached = false;
    if (segment_.shmaddr != reinterpret_cast<char*>(-1)) {
        shared_->data = segment_.shmaddr;
        RefusalsCaught refused(display_);  // a server that cannot reach the segment says so here
        attached = XShmAttach(display_, &segment_) && !refused.any();
    }
    // Gone from the system's table at once: freed as soon as both sides let go,
    // however the program ends.
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        // Set before the drop, which then skips XShmDetach for a segment the server did not
        // attach.
        completion_event_ = -1;  // the socket's way from now on
        drop_shared_image();
        return false;
    }
    return true;
}

// The order matters: the held put goes out first, then the detach, and the server handles them in
// that order. Only then is this side's mapping let go.
void XPresenter::drop_shared_image() {
    if (!shared_) return;
    put_held(true);  // before the server lets the segment go
    reading_.clear();  // the server reads a segment before it lets it go
    if (shared_->data) {
        if (completion_event_ >= 0) XShmDetach(display_, &segment_);
        shmdt(segment_.shmaddr);
    }
    shared_->data = nullptr;  // not the image's to free
    XDestroyImage(shared_);
    shared_ = nullptr;
    segment_ = {};
}

// True for any completion event, even one that frees nothing, since it is no other kind of event.
bool XPresenter::put_done(const XEvent& event) {
    if (completion_event_ < 0 || event.type != completion_event_) return false;
    // The server answers in order; an answer about an image since dropped
    // frees nothing.
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (shared_ && done.shmseg == segment_.shmseg) pop_answered();
    return true;
}

// One answer clears the puts up to and including the one that asked: with flags false, false,
// true, false, the first three go and the fourth stays.
void XPresenter::pop_answered() {
    while (!reading_.empty()) {
        const bool answered = reading_.front().answered;
        reading_.pop_front();
        if (answered) return;
    }
}

void XPresenter::next_frame() {
    // A lone area of 64 x 64 (4096 pixels) goes the small way, 65 x 64 (4160) does not. Once
    // frame_put_ is set the small way is barred: earlier puts asked for no answer, and without a
    // last one that does, wait_for_puts() would wait on them forever. A held area implies that
    // shared_ exists.
    if (!held_.empty() && !frame_put_ && converter_.bytes_per_pixel() == 4 &&
        static_cast<long>(held_.width()) * held_.height() <= kSmallPut)
        put_small(held_);
    else
        put_held(true);
    held_ = {};
    frame_put_ = false;
    ++frame_;
}

// Takes matching completion events out of Xlib's queue and leaves the others there in order. An
// answer read elsewhere must be handed to put_done(), or this would block for an event already
// gone.
void XPresenter::wait_for_puts() {
    const auto is_answer = [](Display*, XEvent* seen, XPointer presenter) -> Bool {
        const auto* self = reinterpret_cast<const XPresenter*>(presenter);
        return seen->type == self->completion_event_ &&
               reinterpret_cast<const XShmCompletionEvent*>(seen)->shmseg == self->segment_.shmseg;
    };
    // The puts may still wait in XCB's queue, which XIfEvent does not send:
    // a loop turn that found input already read skips the flush before the wait.
    xcb_flush(XGetXCBConnection(display_));
    // The last put of every earlier frame asked for the server's word.
    while (!reading_.empty() && reading_.front().frame != frame_) {
        XEvent event;
        XIfEvent(display_, &event, is_answer, reinterpret_cast<XPointer>(this));
        pop_answered();
    }
}

// One overlap waits out all the earlier frames, not just the put that overlaps; with no overlap
// there is no wait.
void XPresenter::make_writable(const PixelRect& shown) {
    for (const Put& put : reading_)
        if (put.frame != frame_ && overlap(put.area, shown)) return wait_for_puts();
}

PixelBuffer XPresenter::window_memory(const PixelRect& area, int window_width, int window_height) {
    if (!converter_.copies() || !share_memory(window_width, window_height)) return {};
    // The wait happens here, before the caller composes, because show() neither waits nor copies
    // for pixels already in the image. The buffer's last field is its pitch in pixels, not bytes.
    make_writable(area.clipped(window_width, window_height));
    return {reinterpret_cast<std::uint32_t*>(shared_->data), window_width, window_height,
            shared_->bytes_per_line / 4};
}

void XPresenter::show(PixelBuffer frame, const PixelRect& area, double scale, const WindowPicture& over,
                      int window_width, int window_height) {
    const PixelRect shown = window_area(area, scale, window_width, window_height);
    // Nothing falls inside the window, so the area held before stays held and may still be the
    // frame's last.
    if (shown.empty()) return;
    if (!share_memory(window_width, window_height)) return put_through_socket(frame, shown, scale, over);
    if (frame.pixels != reinterpret_cast<std::uint32_t*>(shared_->data)) {  // composed elsewhere: copied in
        make_writable(shown);
        const int pitch = shared_->bytes_per_line;
        // The first byte of the shown area's top left pixel; rows follow at the image's pitch, not
        // the area's.
        auto* out = reinterpret_cast<std::uint8_t*>(shared_->data) + static_cast<std::ptrdiff_t>(shown.top) * pitch +
                    shown.left * converter_.bytes_per_pixel();
        scale_pixels(frame, scale, shown, converter_, out, pitch, over);
    }
    // A newer area has come, so the one held until now goes without asking for an answer.
    put_held(false);  // not the frame's last
    held_ = shown;
}

// Does nothing when no area is held. The image has the window's size, so the area's source and
// target positions are the same.
void XPresenter::put_held(bool answer) {
    if (held_.empty() || !shared_) return;
    // Through XCB: the loop's flush then sends it without Xlib's, which also reads.
    xcb_shm_put_image(XGetXCBConnection(display_), static_cast<xcb_drawable_t>(window_),
                      static_cast<xcb_gcontext_t>(XGContextFromGC(gc_)), static_cast<std::uint16_t>(shared_->width),
                      static_cast<std::uint16_t>(shared_->height), static_cast<std::uint16_t>(held_.left),
                      static_cast<std::uint16_t>(held_.top), static_cast<std::uint16_t>(held_.width()),
                      static_cast<std::uint16_t>(held_.height()), static_cast<std::int16_t>(held_.left),
                      static_cast<std::int16_t>(held_.top), static_cast<std::uint8_t>(depth_),
                      XCB_IMAGE_FORMAT_Z_PIXMAP, answer ? 1 : 0, static_cast<xcb_shm_seg_t>(segment_.shmseg), 0);
    reading_.push_back({held_, frame_, answer});  // sent with the loop's next flush, before it sleeps
    held_ = {};
    frame_put_ = true;
}

// The request carries its own copy of the pixels, so nothing enters reading_ and the image may be
// written again at once. A 64 x 64 area packs into rows of 256 bytes, 16384 in all.
void XPresenter::put_small(const PixelRect& shown) {
    // Rows of 4-byte pixels need no padding.
    const int pitch = shown.width() * 4;
    pixels_.resize(static_cast<std::size_t>(pitch) * shown.height());
    for (int row = 0; row < shown.height(); ++row)
        std::memcpy(pixels_.data() + static_cast<std::ptrdiff_t>(row) * pitch,
                    shared_->data + static_cast<std::ptrdiff_t>(shown.top + row) * shared_->bytes_per_line +
                        shown.left * 4,
                    static_cast<std::size_t>(pitch));
    xcb_put_image(XGetXCBConnection(display_), XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window_),
                  static_cast<xcb_gcontext_t>(XGContextFromGC(gc_)), static_cast<std::uint16_t>(shown.width()),
                  static_cast<std::uint16_t>(shown.height()), static_cast<std::int16_t>(shown.left),
                  static_cast<std::int16_t>(shown.top), 0, static_cast<std::uint8_t>(depth_),
                  static_cast<std::uint32_t>(pixels_.size()), pixels_.data());
}

// Converts just the shown area into pixels_, packed without padding, and wraps it in an XImage on
// the stack. The vector keeps the pixels, so the image is not passed to XDestroyImage, which would
// free them.
void XPresenter::put_through_socket(PixelBuffer frame, const PixelRect& shown, double scale,
                                    const WindowPicture& over) {
    const int pitch = shown.width() * converter_.bytes_per_pixel();
    pixels_.resize(static_cast<std::size_t>(pitch) * shown.height());
    scale_pixels(frame, scale, shown, converter_, pixels_.data(), pitch, over);

    XImage image{};
    image.width = shown.width();
    image.height = shown.height();
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels_.data());
    // The pixels lie in this machine's byte order; Xlib swaps them if the server's differs.
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    // Rows end on a byte: three 16-bit pixels take 6 bytes, where a pad of 32 would call for 8.
    image.bitmap_pad = 8;
    image.depth = depth_;
    image.bytes_per_line = pitch;
    image.bits_per_pixel = converter_.bytes_per_pixel() * 8;
    image.red_mask = visual_->red_mask;
    image.green_mask = visual_->green_mask;
    image.blue_mask = visual_->blue_mask;
    // Fills in the image's functions and checks the fields set above, so it comes after them and
    // before XPutImage.
    if (!XInitImage(&image)) cannot_show("the pixels cannot be sent");
    XPutImage(display_, window_, gc_, &image, 0, 0, shown.left, shown.top, static_cast<unsigned>(shown.width()),
              static_cast<unsigned>(shown.height()));
    // Sends what Xlib has buffered now rather than at some later request.
    XFlush(display_);
}

}  // namespace kelmoth::x11
