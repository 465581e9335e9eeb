#include "win32/task_bar.h"

#include <shobjidl.h>

namespace kelmoth::win32 {

bool mark_full_screen(HWND window) {
    ITaskbarList2* task_bar = nullptr;
    // The ids from the header's own declarations: the GUID library would add
    // 40 kB of other ids to the program.
    if (FAILED(CoCreateInstance(__uuidof(TaskbarList), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList2),
                                reinterpret_cast<void**>(&task_bar)))) {
        return false;
    }
    const bool marked = SUCCEEDED(task_bar->HrInit()) && SUCCEEDED(task_bar->MarkFullscreenWindow(window, TRUE));
    task_bar->Release();
    return marked;
}

}  // namespace kelmoth::win32
