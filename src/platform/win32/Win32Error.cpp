// Win32 error texts.
#include "platform/win32/Win32Error.h"

namespace quib::win32 {

std::string ErrorText(DWORD code) {
  char* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text and store its address through
  // &buffer, hence the cast. Language 0 lets the system choose, and IGNORE_INSERTS leaves
  // placeholders in the text untouched.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // A length of 0 means the system has no text for the code, so it reads e.g. "error 5".
  std::string text = length ? std::string(buffer, length) : "error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  // System texts end in a line break, so trailing CR, LF and spaces are trimmed to let the text
  // sit inside a sentence.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

void ThrowLastError(const char* api) { ThrowLastError(api, GetLastError()); }

void ThrowLastError(const char* api, DWORD code) {
  // Produces e.g. "ReadFile failed: <system text>".
  throw PlatformError(std::string(api) + " failed: " + ErrorText(code));
}

void ThrowFileError(const char* action, const std::string& path, DWORD code) {
  throw PlatformError(std::string("Cannot ") + action + " file \"" + path + "\". " +
                      ErrorText(code));
}

}  // namespace quib::win32
