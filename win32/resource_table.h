// The resource table of the Windows program reads the program file's own
// resource section (assets::resource_table()); this names its types there.
#pragma once

#include <windows.h>

#include "assets/resources.h"

namespace kelmoth::win32 {

// The Win32 resource type of a row's type.
LPCWSTR resource_type(assets::ResourceType type);

}  // namespace kelmoth::win32
