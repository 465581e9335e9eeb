// Text between the program's UTF-8 and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kelmoth::win32 {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// What Windows says of the calling thread's last error, in one line.
std::string last_error_text();

}  // namespace kelmoth::win32
