// What the page does for the web platform: the primitives web/page.js
// carries out in the browser. Sizes and positions are the canvas's device
// pixels; pixels are RGBA bytes, rows one after another.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Starts passing the page's input to kelmoth_input.
void kelmoth_page_listen();
// The page's size in device pixels, and device pixels per CSS pixel.
void kelmoth_page_size(int* width, int* height, double* pixel_ratio);
// The scene's canvas covers width x height device pixels at (x, y) of the
// page, all black until drawn.
void kelmoth_page_place_scene(int x, int y, int width, int height);
// Shows the scene's canvas.
void kelmoth_page_show_scene();
// Takes the scene off the page for good, leaving the way to start again.
void kelmoth_page_close();
// Writes `text` on the black page, where a user sees it.
void kelmoth_page_tell(const char* text);
// Calls kelmoth_draw before the browser shows its next frame.
void kelmoth_page_draw_at_next_frame();
// Draws width x height opaque pixels into the canvas at (x, y).
void kelmoth_page_put(const std::uint8_t* rgba, int x, int y, int width, int height);
// Draws `caption` in `font` (family[:bold]) of `points` (at 96 dots an inch
// of the canvas's pixels) in the 0xBBGGRR colour `colour` on a page of its
// own, transparent around the glyphs: false if it cannot; else its size.
bool kelmoth_page_draw_caption(const char* caption, const char* font, double points, std::uint32_t colour,
                               int* width, int* height);
// Copies the caption last drawn into `rgba` (straight alpha), as large as
// its size says.
void kelmoth_page_read_caption(std::uint8_t* rgba);
// A pointer showing the width x height picture `rgba` (straight alpha, in
// device pixels) with its hot spot at (hot_x, hot_y); its number, 0 if the
// browser refuses it.
int kelmoth_page_make_pointer(const std::uint8_t* rgba, int width, int height, int hot_x, int hot_y);
// The scene's pointer from now on; 0: the page's arrow.
void kelmoth_page_set_pointer(int pointer);
// The pointer is no longer needed.
void kelmoth_page_drop_pointer(int pointer);
// Plays `frames` frames of `channels` 16-bit samples each at `rate` frames
// a second, stopping the clip that sounds.
void kelmoth_page_play(const std::int16_t* samples, std::size_t frames, int channels, int rate);
// Calls kelmoth_turn after `milliseconds`, instead of any call asked
// before; a negative number asks for none.
void kelmoth_page_wake_after(int milliseconds);
}
