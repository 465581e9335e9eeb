#include "program/run_program.h"

#include <new>
#include <string>

#include "core/program_words.h"
#include "input/handlers.h"

namespace kelmoth {

namespace {

bool has_position(InputKind kind) {
    return kind == InputKind::Move || kind == InputKind::Press || kind == InputKind::Release;
}

// The handlers over Form1 and the services, Form2's and Form1's load events
// among them.
Handlers handlers_with_load(Form1& form, ProgramServices& services) {
    Handlers handlers = bind_handlers(form, services);
    services.on_load = handlers.load;
    return handlers;
}

}  // namespace

RunningProgram::RunningProgram(Platform& platform, std::optional<double> requested_scale)
    : platform_(platform),
      services_(platform, requested_scale),
      dispatch_(services_, handlers_with_load(form_, services_)) {}

std::optional<int> RunningProgram::start() {
    try {
        if (!services_.start()) return kExitDone;  // the running toy has come to the front
    } catch (const RaisedError& error) {
        return failure("cannot start: " + platform_.start_failure(error));
    } catch (const std::bad_alloc&) {
        return failure("cannot start: " + std::string(kOutOfMemory));
    }
    return std::nullopt;
}

std::optional<int> RunningProgram::milliseconds_to_next_turn() {
    if (const auto shortest = services_.shortest_running_interval(); shortest != pace_) {
        pace_ = shortest;
        platform_.timers_running(pace_);
    }
    return dispatch_.milliseconds_to_next_deadline(platform_.now());
}

// However fast events come, due timers fire between batches, and the queue
// empties faster than it fills.
void RunningProgram::turn(std::vector<InputEvent>& batch) {
    for (InputEvent& event : batch)
        if (has_position(event.kind)) services_.to_design_pixels(event);
    dispatch_.handle_batch(batch, platform_.now(), [&](std::size_t index) { platform_.handle_native(index); });
    if (!services_.ended()) dispatch_.fire_due_timers(platform_.now());
    services_.present();
}

// The one loop: asleep in the platform's wait until the next deadline or
// input, then a turn.
int run_program(Platform& platform, std::optional<double> requested_scale) {
    RunningProgram program(platform, requested_scale);
    if (const auto code = program.start()) return *code;
    std::vector<InputEvent> batch;
    batch.reserve(EventDispatch::kBatchSize);
    while (!program.ended()) {
        platform.read_events(program.milliseconds_to_next_turn(), EventDispatch::kBatchSize, batch);
        program.turn(batch);
    }
    return exit_code_now();
}

}  // namespace kelmoth
