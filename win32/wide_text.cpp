/*
 * Both conversions call Windows twice, first for the length and then to fill a string of exactly
 * that size; last_error_text passes the system's message through narrow.
 */
#include "win32/wide_text.h"

#include <windows.h>

namespace kelmoth::win32 {

std::wstring wide(std::string_view utf8) {
    // Windows' converters fail on a length of zero, so empty text returns early.
    if (utf8.empty()) return {};
    // With the length given, no terminator is counted: "é", two bytes, gives 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

std::string last_error_text() {
    // Read first, since later calls may overwrite the thread's code.
    const DWORD code = GetLastError();
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // Copied before LocalFree releases the buffer; with no message, code 60000 gives "error
    // 60000".
    std::string text = length ? narrow(std::wstring_view(message, length)) : "error " + std::to_string(code);
    if (message) LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return text;
}

}  // namespace kelmoth::win32
