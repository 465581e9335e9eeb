#include "sdl/x11/display_loss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <string>

#include "core/program_words.h"

namespace kelmoth {

namespace {

std::atomic<bool> ending{false};
int refusals = 0;  // counted while a RefusalsCaught lives

int display_lost(Display*) { fail_now("lost the connection to the display"); }

// What the request was called, as Xlib's own error database names it.
std::string request_name(Display* display, const XErrorEvent& error) {
    char name[128] = "";
    const std::string code = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", name, sizeof name);
    if (*name) return name;
    return "request " + code + "." + std::to_string(error.minor_code);
}

int request_refused(Display* display, XErrorEvent* error) {
    if (ending) return 0;
    char what[256] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    fail_now(std::string("the display refused a request: ") + what + " in " + request_name(display, *error));
}

}  // namespace

void handle_display_failures() {
    XSetIOErrorHandler(display_lost);
    XSetErrorHandler(request_refused);
}

void display_failures_expected() { ending = true; }

RefusalsCaught::RefusalsCaught(Display* display) : display_(display) {
    XSync(display_, False);  // earlier requests keep the handler they had
    refusals = 0;
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++refusals;
        return 0;
    });
}

RefusalsCaught::~RefusalsCaught() {
    XSync(display_, False);  // the answers to these requests come under this handler
    XSetErrorHandler(previous_);
}

bool RefusalsCaught::any() {
    XSync(display_, False);
    return refusals > 0;
}

}  // namespace kelmoth
