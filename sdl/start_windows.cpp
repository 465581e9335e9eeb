/*
 * Turns the outcome of the services' start into a StartOutcome; the two kinds of exception caught
 * here become Failed, others pass through.
 */
#include "sdl/start_windows.h"

#include <new>

#include "program/program_words.h"
#include "sdl/start_checks.h"

namespace kelmoth {

StartOutcome start_windows(sdl::SdlServices& services) {
    try {
        return services.start() ? StartOutcome::Started : StartOutcome::AlreadyRunning;
    } catch (const RaisedError& error) {
        // Checked first, because a shortage explains more than the library's own error.
        if (const auto shortage = resource_shortage(error.description)) {
            (void)failure("cannot start: " + *shortage);
        } else {
            report(error);
        }
    } catch (const std::bad_alloc&) {
        (void)failure("cannot start: out of memory");
    }
    return StartOutcome::Failed;
}

}  // namespace kelmoth
