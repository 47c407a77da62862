// qv_bare_viewer: the least a clipboard viewer can do, and so the most any viewer can see:
// it joins the chain, reads the text at each change and passes every message on.
//
//   qv_bare_viewer PREFIX COUNT [IDLE_MS [LIMIT_MS]]
//
// Prints "ready" once it is in the chain, then counts the distinct texts "PREFIX 00001" ..
// "PREFIX <COUNT>" it reads. It stops when it has read the last one, when IDLE_MS (3000)
// pass without a new one after the first, or after LIMIT_MS (600000) in all, and prints
//   seen=<distinct texts> in_order=<1|0> first=<QPC> last=<QPC> frequency=<f> changes=<n>
// with the performance counter at the first and the last new text, and the changes heard.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Tally {
  std::string prefix;  // with the blank before the number
  int count = 0;
  std::vector<bool> seen;
  int distinct = 0;
  int highest = 0;
  bool in_order = true;
  LONGLONG first = 0, last = 0;
  long changes = 0;
};

Tally g_tally;
HWND g_next = nullptr;
bool g_joined = false;  // the announcement on joining shows what was there before

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

/// The clipboard's text, or empty when it has none or stays held by another program.
std::string ReadText(HWND window) {
  // NOTE: the program that copies, and other viewers, hold the clipboard open for moments.
  int attempts = 0;
  while (!OpenClipboard(window)) {
    if (++attempts == 2000) return std::string();
    Sleep(attempts < 100 ? 0 : 1);
  }
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* locked = static_cast<const char*>(GlobalLock(data))) {
      text.assign(locked, strnlen(locked, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Note(const std::string& text) {
  Tally& tally = g_tally;
  ++tally.changes;
  if (text.compare(0, tally.prefix.size(), tally.prefix) != 0) return;
  const int number = std::atoi(text.c_str() + tally.prefix.size());
  if (number < 1 || number > tally.count || tally.seen[number]) return;
  tally.seen[number] = true;
  tally.last = Ticks();
  if (tally.distinct++ == 0) tally.first = tally.last;
  if (number < tally.highest) tally.in_order = false;
  if (number > tally.highest) tally.highest = number;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  switch (message) {
    case WM_DRAWCLIPBOARD:
      if (g_joined) Note(ReadText(window));
      // NOTE: the change goes on as the system delivers it to the first viewer, without
      // waiting: a viewer that waited would hold the next one to its own pace and be held
      // to the next one's, and this one is to be held to nothing but the platform's.
      if (g_next) SendNotifyMessageA(g_next, message, first, second);
      return 0;
    case WM_CHANGECBCHAIN:
      if (reinterpret_cast<HWND>(first) == g_next)
        g_next = reinterpret_cast<HWND>(second);
      else if (g_next)
        SendMessageA(g_next, message, first, second);
      return 0;
    default:
      return DefWindowProcA(window, message, first, second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: qv_bare_viewer PREFIX COUNT [IDLE_MS [LIMIT_MS]]\n");
    return 2;
  }
  g_tally.prefix = std::string(argv[1]) + " ";
  g_tally.count = std::atoi(argv[2]);
  const DWORD idle_ms = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 3000;
  const DWORD limit_ms = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 600000;
  if (g_tally.count < 1) {
    std::fprintf(stderr, "qv_bare_viewer: COUNT must be at least 1\n");
    return 2;
  }
  g_tally.seen.assign(static_cast<std::size_t>(g_tally.count) + 1, false);

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = ViewerProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "QuibBareViewer";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, window_class.lpszClassName, "bare viewer", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  if (!window) return 4;
  g_next = SetClipboardViewer(window);
  g_joined = true;
  std::printf("ready\n");
  std::fflush(stdout);

  const DWORD start = GetTickCount();
  DWORD last_new = start;
  int distinct = 0;
  for (;;) {
    const DWORD now = GetTickCount();
    if (g_tally.distinct != distinct) {
      distinct = g_tally.distinct;
      last_new = now;
    }
    if (g_tally.seen[g_tally.count] || now - start >= limit_ms ||
        (distinct > 0 && now - last_new >= idle_ms))
      break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  ChangeClipboardChain(window, g_next);
  DestroyWindow(window);

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::printf("seen=%d in_order=%d first=%lld last=%lld frequency=%lld changes=%ld\n", g_tally.distinct,
              g_tally.in_order ? 1 : 0, g_tally.first, g_tally.last, frequency.QuadPart, g_tally.changes);
  std::fflush(stdout);
  return 0;
}
