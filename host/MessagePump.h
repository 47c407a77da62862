// The host's thread delivers its messages, the plugin's clipboard notifications among them,
// whenever it waits.
#pragma once

#include <windows.h>

namespace quib::host {

/// Delivers this thread's pending messages.
void PumpPending();
/// Delivers this thread's messages for about milliseconds.
void RunFor(DWORD milliseconds);

}  // namespace quib::host
