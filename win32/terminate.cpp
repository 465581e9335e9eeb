// libstdc++'s default terminate handler, replaced by the program's: an
// uncaught exception ends the program with its one line, in a message box
// too. (The library's own handler prints a demangled type name: its
// demangler alone weighs 45 kB of the linked program.)
#include <cxxabi.h>

#include "core/program_words.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() { kelmoth::fail_on_uncaught_exception(); }

}  // namespace __gnu_cxx
