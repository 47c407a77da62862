// Win32 failures turned into our error in one place, each naming the API that failed.
#pragma once

#include <windows.h>

#include <string>

#include "platform/types.h"

namespace quib::win32 {

/// The system's text for an error code.
std::string ErrorText(DWORD code);
/// Throws PlatformError naming the API that failed and the system's reason.
[[noreturn]] void ThrowLastError(const char* api);
/// As above, for a code read before a clean-up call could overwrite the thread's last error.
[[noreturn]] void ThrowLastError(const char* api, DWORD code);
/// Throws PlatformError "Cannot <action> file "<path>". <reason>", the text a user sees
/// when a file of theirs cannot be opened, created or written.
[[noreturn]] void ThrowFileError(const char* action, const std::string& path, DWORD code);

}  // namespace quib::win32
