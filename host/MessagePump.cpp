// The host's message pump.
#include "MessagePump.h"

namespace quib::host {

void PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Pumps at least once, even for zero milliseconds; the unsigned difference of tick counts stays
// right across GetTickCount's wraparound.
void RunFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPending();
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    // Sleeps until a message arrives or the rest of the span runs out, then loops to deliver it.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

}  // namespace quib::host
