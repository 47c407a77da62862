// The configuration window's registered class name: the window registers it, and hosts and
// tests find the window by it.
#pragma once

namespace quib::win32 {

inline constexpr char kConfigWindowClass[] = "QuibVaultConfiguration";

}  // namespace quib::win32
