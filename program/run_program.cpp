#include "program/run_program.h"

#include <new>
#include <string>
#include <vector>

#include "core/form1.h"
#include "input/event_dispatch.h"
#include "input/handlers.h"
#include "program/program_services.h"
#include "core/program_words.h"

namespace kelmoth {

namespace {

bool has_position(InputKind kind) {
    return kind == InputKind::Move || kind == InputKind::Press || kind == InputKind::Release;
}

// The one loop: a batch of what the platform has read, then the timers that
// are due, then the frame; asleep in the platform's wait until the next
// deadline or input. However fast events come, due timers fire between
// batches, and the queue empties faster than it fills.
void run_loop(Platform& platform, ProgramServices& services, EventDispatch& dispatch) {
    std::vector<InputEvent> batch;
    batch.reserve(EventDispatch::kBatchSize);
    std::optional<DeadlineTimer::Duration> pace;  // told to the platform as it changes
    while (!services.ended()) {
        if (const auto shortest = services.shortest_running_interval(); shortest != pace) {
            pace = shortest;
            platform.timers_running(pace);
        }
        const auto timeout = dispatch.milliseconds_to_next_deadline(platform.now());
        platform.read_events(timeout, EventDispatch::kBatchSize, batch);
        for (InputEvent& event : batch)
            if (has_position(event.kind)) services.to_design_pixels(event);
        dispatch.handle_batch(batch, platform.now(),
                              [&](std::size_t index) { platform.handle_native(index); });
        if (!services.ended()) dispatch.fire_due_timers(platform.now());
        services.present();
    }
}

}  // namespace

int run_program(Platform& platform, std::optional<double> requested_scale) {
    Form1 form;
    ProgramServices services(platform, requested_scale);
    Handlers handlers = bind_handlers(form, services);
    services.on_load = handlers.load;
    EventDispatch dispatch(services, std::move(handlers));
    try {
        if (!services.start()) return kExitDone;  // the running toy has come to the front
    } catch (const RaisedError& error) {
        return failure("cannot start: " + platform.start_failure(error));
    } catch (const std::bad_alloc&) {
        return failure("cannot start: " + std::string(kOutOfMemory));
    }
    run_loop(platform, services, dispatch);
    return exit_code_now();
}

}  // namespace kelmoth
