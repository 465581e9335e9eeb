// Program start in a web page: the program is started once the page has
// loaded, then runs a turn whenever the page calls kelmoth_turn, for input
// or for the deadline the last turn asked to be woken at.
#include <emscripten/emscripten.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/program_words.h"
#include "program/run_program.h"
#include "web/page.h"
#include "web/web_platform.h"

namespace {

using namespace kelmoth;

web::WebPlatform platform;
std::optional<RunningProgram> program;
std::vector<InputEvent> batch;

// The page's codes for its input (web/page.js), in this order.
constexpr InputKind kPageInput[] = {InputKind::Move, InputKind::Leave, InputKind::Press, InputKind::Release,
                                    InputKind::QuitKey, InputKind::ScreenChanged};

// Asks the page to wake the program for its next turn.
void ask_for_next_turn() {
    if (!program || program->ended()) {
        kelmoth_page_wake_after(-1);
        return;
    }
    if (platform.input_waits()) {
        kelmoth_page_wake_after(0);
        return;
    }
    kelmoth_page_wake_after(program->milliseconds_to_next_turn().value_or(-1));
}

void show_failure(std::string_view text) { kelmoth_page_tell(program_line(text).c_str()); }

}  // namespace

extern "C" {

// The page's input: `code` indexes kPageInput; (x, y) in the canvas's
// pixels, `button` as InputEvent's, `shift` the shift keys held.
EMSCRIPTEN_KEEPALIVE void kelmoth_input(int code, float x, float y, int button, int shift) {
    if (code < 0 || code >= static_cast<int>(std::size(kPageInput))) return;
    platform.queue({.kind = kPageInput[code],
                    .x = x,
                    .y = y,
                    .button = static_cast<std::int16_t>(button),
                    .shift = static_cast<std::int16_t>(shift)});
}

// One turn of the program: what the page queued, the due timers, the frame.
EMSCRIPTEN_KEEPALIVE void kelmoth_turn() {
    if (!program || program->ended()) return;
    platform.read_events(0, EventDispatch::kBatchSize, batch);
    program->turn(batch);
    ask_for_next_turn();
}

// Draws what the turns since the browser's last frame changed.
EMSCRIPTEN_KEEPALIVE void kelmoth_draw() {
    if (program && !program->ended()) platform.draw_changes();
}

}  // extern "C"

int main() {
    std::set_terminate(fail_on_uncaught_exception);
    show_failures_with(show_failure);
    batch.reserve(EventDispatch::kBatchSize);
    program.emplace(platform, std::nullopt);
    if (program->start()) {
        program.reset();
        kelmoth_page_close();
        return 0;
    }
    ask_for_next_turn();
    return 0;  // the page keeps the program: each turn is called from it
}
