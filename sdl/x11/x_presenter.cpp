#include "sdl/scene_presenter.h"

#include <SDL_syswm.h>

#include <bit>
#include <string>
#include <vector>

#include "scene/pixel_scaling.h"
#include "core/services.h"

namespace kelmoth::sdl {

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

// Sends converted pixels to an X window with XPutImage.
class XPresenter final : public ScenePresenter {
public:
    XPresenter(Display* display, ::Window window) : display_(display), window_(window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) cannot_show("the window is gone");
        visual_ = attributes.visual;
        depth_ = attributes.depth;
        const int bits = bits_per_pixel(depth_);
        const std::string kind = std::to_string(depth_) + "-bit " + class_name(visual_->c_class) + " display";
        if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
            if (bits != 16 && bits != 32) cannot_show(kind + " (" + std::to_string(bits) + " bits a pixel)");
            converter_ = PixelConverter::true_colour(bits / 8, static_cast<std::uint32_t>(visual_->red_mask),
                                                     static_cast<std::uint32_t>(visual_->green_mask),
                                                     static_cast<std::uint32_t>(visual_->blue_mask));
        } else if (bits == 8 && depth_ <= 8) {
            converter_ = PixelConverter::colour_cube(colour_cube(attributes, kind));
        } else {
            cannot_show(kind);
        }
        gc_ = XCreateGC(display, window, 0, nullptr);
        if (!gc_) cannot_show("no graphics context");
    }
    ~XPresenter() override { XFreeGC(display_, gc_); }

    void show(PixelBuffer frame, const PixelRect& area, double scale, int window_width,
              int window_height) override {
        const PixelRect shown = window_area(area, scale, window_width, window_height);
        if (shown.empty()) return;
        const int pitch = shown.width() * converter_.bytes_per_pixel();
        pixels_.resize(static_cast<std::size_t>(pitch) * shown.height());
        scale_pixels(frame, scale, shown, converter_, pixels_.data(), pitch);

        XImage image{};
        image.width = shown.width();
        image.height = shown.height();
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(pixels_.data());
        image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 8;
        image.depth = depth_;
        image.bytes_per_line = pitch;
        image.bits_per_pixel = converter_.bytes_per_pixel() * 8;
        image.red_mask = visual_->red_mask;
        image.green_mask = visual_->green_mask;
        image.blue_mask = visual_->blue_mask;
        if (!XInitImage(&image)) cannot_show("the pixels cannot be sent");
        XPutImage(display_, window_, gc_, &image, 0, 0, shown.left, shown.top,
                  static_cast<unsigned>(shown.width()), static_cast<unsigned>(shown.height()));
        XFlush(display_);
    }

private:
    int bits_per_pixel(int depth) const {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
        int bits = 0;
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
        if (formats) XFree(formats);
        return bits;
    }

    // A palette display: the window takes the screen's own colour map (the
    // one shown when no window manager installs others) and 216 colours of
    // it, six levels a channel; where the map is full, the nearest it holds.
    std::array<std::uint8_t, 216> colour_cube(const XWindowAttributes& attributes, const std::string& kind) {
        const int screen = XScreenNumberOfScreen(attributes.screen);
        Colormap colours = attributes.colormap;
        if (visual_ == DefaultVisual(display_, screen)) {
            colours = DefaultColormap(display_, screen);
            XSetWindowColormap(display_, window_, colours);
        }
        std::vector<XColor> held;  // the whole map, read once it is full
        std::array<std::uint8_t, 216> cube{};
        for (int i = 0; i < 216; ++i) {
            XColor colour{};
            colour.red = static_cast<unsigned short>(i / 36 * 0x3333);
            colour.green = static_cast<unsigned short>(i / 6 % 6 * 0x3333);
            colour.blue = static_cast<unsigned short>(i % 6 * 0x3333);
            if (held.empty() && XAllocColor(display_, colours, &colour)) {
                cube[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(colour.pixel);
                continue;
            }
            if (held.empty()) held = colour_map(colours, visual_->map_entries, kind);
            cube[static_cast<std::size_t>(i)] = nearest(held, colour);
        }
        return cube;
    }

    std::vector<XColor> colour_map(Colormap colours, int entries, const std::string& kind) {
        if (entries <= 0 || entries > 256) cannot_show(kind + " with no colours to use");
        std::vector<XColor> held(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) held[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
        XQueryColors(display_, colours, held.data(), entries);
        return held;
    }

    static std::uint8_t nearest(const std::vector<XColor>& held, const XColor& wanted) {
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

    Display* display_;
    ::Window window_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    GC gc_ = nullptr;
    PixelConverter converter_;
    std::vector<std::uint8_t> pixels_;
};

// Any other window system: SDL's window surface, in its own format.
class SurfacePresenter final : public ScenePresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) { converter_for(surface()); }

    void show(PixelBuffer frame, const PixelRect& area, double scale, int, int) override {
        SDL_Surface* target = surface();
        const PixelConverter converter = converter_for(target);
        const PixelRect shown = window_area(area, scale, target->w, target->h);
        if (shown.empty()) return;
        auto* out = static_cast<std::uint8_t*>(target->pixels) + shown.top * target->pitch +
                    shown.left * converter.bytes_per_pixel();
        scale_pixels(frame, scale, shown, converter, out, target->pitch);
        const SDL_Rect rect{shown.left, shown.top, shown.width(), shown.height()};
        if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) cannot_show(SDL_GetError());
    }

private:
    SDL_Surface* surface() const {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) cannot_show(SDL_GetError());
        return target;
    }
    static PixelConverter converter_for(const SDL_Surface* target) {
        const SDL_PixelFormat* format = target->format;
        if (format->BytesPerPixel != 2 && format->BytesPerPixel != 4)
            cannot_show(std::string("window pixels of format ") + SDL_GetPixelFormatName(format->format));
        return PixelConverter::true_colour(format->BytesPerPixel, format->Rmask, format->Gmask, format->Bmask);
    }

    SDL_Window* window_;
};

}  // namespace

std::unique_ptr<ScenePresenter> presenter_for(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11)
        return std::make_unique<XPresenter>(system.info.x11.display, system.info.x11.window);
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace kelmoth::sdl
