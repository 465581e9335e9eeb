#include "sdl/start_windows.h"

#include <cstdio>
#include <new>

#include "sdl/event_loop.h"
#include "sdl/start_checks.h"

namespace kelmoth {

StartOutcome start_windows(sdl::SdlServices& services) {
    try {
        return services.start() ? StartOutcome::Started : StartOutcome::AlreadyRunning;
    } catch (const RaisedError& error) {
        if (const auto shortage = resource_shortage(error.description))
            std::fprintf(stderr, "kelmoth: cannot start: %s\n", shortage->c_str());
        else
            report(error);
    } catch (const std::bad_alloc&) {
        std::fputs("kelmoth: cannot start: out of memory\n", stderr);
    }
    return StartOutcome::Failed;
}

}  // namespace kelmoth
