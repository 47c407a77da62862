// Another program for the tests, in three parts:
//   qv_test_viewer NAME            a clipboard viewer: joins the chain, signals NAME.ready,
//                                  signals NAME.change at each change it hears, passes every
//                                  message on as a well-behaved viewer does;
//   qv_test_viewer copy NAME TEXT  copies TEXT to the clipboard, then signals NAME.ready;
//   qv_test_viewer secret NAME TEXT   the same, marked for clipboard histories to skip;
//   qv_test_viewer private NAME TEXT  the same, marked as not for the clipboard history;
//   qv_test_viewer ignore NAME TEXT   the same, marked for clipboard viewers to ignore;
//   qv_test_viewer public NAME TEXT   the same, marked as allowed in the clipboard history;
//   qv_test_viewer copy-unicode NAME HEX
//                                  copies the UTF-8 text whose bytes HEX spells (two hex
//                                  digits a byte, so that no code page meets it on the
//                                  command line) as Unicode text only, then signals NAME.ready;
//   qv_test_viewer hold NAME       holds the clipboard open, then signals NAME.ready;
//   qv_test_viewer copy-hold NAME MS TEXT
//                                  copies TEXT and at once opens the clipboard again, as a
//                                  program reading the new text does, then signals
//                                  NAME.ready and holds it MS milliseconds (0: until quit);
//   qv_test_viewer hold-copy NAME TEXT
//                                  opens the clipboard, copies TEXT and keeps it open; signals
//                                  NAME.ready, then NAME.change once it lets go (NAME.go);
//   qv_test_viewer keep NAME       a viewer that keeps every change to itself: it follows
//                                  chain changes but passes no change on;
//   qv_test_viewer hold-pass NAME  a viewer that reads each change and passes it on while it
//                                  still holds the clipboard open;
//   qv_test_viewer burst COUNT INTERVAL_US PREFIX [LINGER_MS]
//                                  copies COUNT distinct texts "PREFIX 00001", ... one every
//                                  INTERVAL_US microseconds (0: flat out; a late copy delays
//                                  the later ones rather than bunch them), prints the
//                                  performance counter at the first and the last copy, and
//                                  stays LINGER_MS (2000) as the last text's owner;
//   qv_test_viewer burst-log FILE COUNT INTERVAL_US PREFIX [LINGER_MS]
//                                  the same, and writes the performance counter as each
//                                  copy begins and ends to FILE, one line per copy;
//   qv_test_viewer edit-text CLASS prints the text of the edit field in the top-level
//                                  window of CLASS (Wine's notepad: "Notepad");
//   qv_test_viewer edit-text-utf8 CLASS
//                                  the same, read as Unicode and printed as UTF-8.
// Each keeps pumping messages until NAME.quit is signalled (a clipboard owner must).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND g_next = nullptr;
HANDLE g_change = nullptr;
/// How the viewer treats a change: passes it on, keeps it, or passes it on while it holds
/// the clipboard open.
enum class Manner { PassOn, Keep, HoldWhilePassing } g_manner = Manner::PassOn;

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  switch (message) {
    case WM_DRAWCLIPBOARD: {
      const bool holding = g_manner == Manner::HoldWhilePassing && OpenClipboard(window);
      if (holding) GetClipboardData(CF_TEXT);
      SetEvent(g_change);
      if (g_next && g_manner != Manner::Keep) SendMessageA(g_next, message, first, second);
      if (holding) CloseClipboard();
      return 0;
    }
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

void PumpUntil(HANDLE quit) {
  for (;;) {
    const DWORD result = MsgWaitForMultipleObjects(1, &quit, FALSE, INFINITE, QS_ALLINPUT);
    if (result != WAIT_OBJECT_0 + 1) return;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

void PutTextWhileOpen(const std::string& text) {
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
}

/// The bytes two hex digits each spell; empty for anything else.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  if (hex.size() % 2 != 0) return bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return std::string();
    bytes += static_cast<char>(value);
  }
  return bytes;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                           wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

/// Puts the UTF-8 text as Unicode text alone: the system makes the code page's text of it
/// for programs that ask for that.
void PutUnicodeTextWhileOpen(const std::string& utf8) {
  EmptyClipboard();
  const std::wstring wide = Utf8ToWide(utf8);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
}

int OtherProgram(const std::string& action, const std::string& name, const std::string& text,
                 DWORD hold_ms = 0) {
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".ready").c_str());
  HANDLE quit = OpenEventA(SYNCHRONIZE, FALSE, (name + ".quit").c_str());
  if (!ready || !quit) return 3;
  HWND owner = CreateWindowExA(0, "STATIC", name.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  bool opened = false;
  for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
    opened = OpenClipboard(owner) != 0;
    if (!opened) Sleep(20);
  }
  if (!opened) return 4;
  if (action == "hold-copy") {
    PutTextWhileOpen(text);
    SetEvent(ready);
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (name + ".go").c_str());
    HANDLE change = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".change").c_str());
    if (go) WaitForSingleObject(go, 30000);
    CloseClipboard();
    if (change) SetEvent(change);
    PumpUntil(quit);
    return 0;
  }
  if (action == "copy-unicode") {
    PutUnicodeTextWhileOpen(text);
    CloseClipboard();
  } else if (action != "hold") {
    PutTextWhileOpen(text);
    if (action == "secret") {
      SetClipboardData(RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing"),
                       GlobalAlloc(GMEM_MOVEABLE, 1));
    } else if (action == "ignore") {
      SetClipboardData(RegisterClipboardFormatA("Clipboard Viewer Ignore"),
                       GlobalAlloc(GMEM_MOVEABLE, 1));
    } else if (action == "private" || action == "public") {
      HGLOBAL flag = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD));
      *static_cast<DWORD*>(GlobalLock(flag)) = action == "public" ? 1 : 0;
      GlobalUnlock(flag);
      SetClipboardData(RegisterClipboardFormatA("CanIncludeInClipboardHistory"), flag);
    }
    CloseClipboard();
  }
  if (action == "copy-hold" && !OpenClipboard(owner)) return 4;
  SetEvent(ready);
  if (action == "copy-hold" && hold_ms) {
    Sleep(hold_ms);
    CloseClipboard();
  }
  PumpUntil(quit);
  if (action == "hold" || (action == "copy-hold" && !hold_ms)) CloseClipboard();
  return 0;
}

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void PumpFor(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

bool PutText(HWND owner, const std::string& text) {
  // Viewers reading the previous text hold the clipboard for a moment.
  int attempts = 0;
  while (!OpenClipboard(owner)) {
    if (++attempts == 2000) return false;
    Sleep(attempts < 100 ? 0 : 1);
  }
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  const bool put = SetClipboardData(CF_TEXT, memory) != nullptr;
  if (!put) GlobalFree(memory);
  CloseClipboard();
  return put;
}

/// Copies count texts on a fixed schedule from the first copy, never sooner than the interval
/// after the previous copy was made: when a copy is late (the system stalls the copier now
/// and then), the later ones drift rather than bunch, so any two copies are an interval apart.
int Burst(int count, LONGLONG interval_us, const std::string& prefix, DWORD linger_ms,
          const char* log_path = nullptr) {
  HWND owner = CreateWindowExA(0, "STATIC", "burst", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const LONGLONG interval = interval_us * frequency.QuadPart / 1000000;
  const LONGLONG first = Ticks();
  LONGLONG last = first;
  int failed = 0;
  std::vector<LONGLONG> copied_at;
  copied_at.reserve(log_path ? 2 * count : 0);
  for (int i = 0; i < count; ++i) {
    const LONGLONG due = std::max(first + interval * i, i ? last + interval : first);
    for (LONGLONG now = Ticks(); now < due; now = Ticks()) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      Sleep((due - now) * 1000 / frequency.QuadPart > 2 ? 1 : 0);
    }
    char text[32];
    std::snprintf(text, sizeof text, " %05d", i + 1);
    const LONGLONG begun = Ticks();
    if (!PutText(owner, prefix + text)) ++failed;
    last = Ticks();
    if (log_path) copied_at.insert(copied_at.end(), {begun, last});
  }
  if (log_path) {
    if (FILE* log = std::fopen(log_path, "w")) {
      for (std::size_t i = 0; i + 1 < copied_at.size(); i += 2)
        std::fprintf(log, "%lld %lld\n", copied_at[i], copied_at[i + 1]);
      std::fclose(log);
    }
  }
  std::printf("first=%lld last=%lld frequency=%lld failed=%d\n", first, last,
              frequency.QuadPart, failed);
  std::fflush(stdout);
  PumpFor(linger_ms);
  return failed == 0 ? 0 : 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string first = argv[1];
  if (first == "edit-text" && argc == 3) {
    HWND window = FindWindowA(argv[2], nullptr);
    HWND edit = window ? FindWindowExA(window, nullptr, "Edit", nullptr) : nullptr;
    if (!edit) return 5;
    char text[4096] = {};
    SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::fputs(text, stdout);
    return 0;
  }
  if (first == "edit-text-utf8" && argc == 3) {
    HWND window = FindWindowA(argv[2], nullptr);
    HWND edit = window ? FindWindowExA(window, nullptr, "Edit", nullptr) : nullptr;
    if (!edit) return 5;
    std::wstring text(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, line ends included
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
  }
  if (first == "copy-unicode" && argc == 4) {
    const std::string text = FromHex(argv[3]);
    if (text.empty() && argv[3][0] != '\0') return 2;
    return OtherProgram(first, argv[2], text);
  }
  if (first == "burst-log" && (argc == 6 || argc == 7)) {
    return Burst(std::atoi(argv[3]), std::atoll(argv[4]), argv[5],
                 argc == 7 ? static_cast<DWORD>(std::atol(argv[6])) : 2000, argv[2]);
  }
  if (first == "burst" && (argc == 5 || argc == 6)) {
    return Burst(std::atoi(argv[2]), std::atoll(argv[3]), argv[4],
                 argc == 6 ? static_cast<DWORD>(std::atol(argv[5])) : 2000);
  }
  if (first == "copy-hold" && argc >= 4) {
    std::string text;
    for (int i = 4; i < argc; ++i) text += (i > 4 ? " " : "") + std::string(argv[i]);
    return OtherProgram(first, argv[2], text, static_cast<DWORD>(std::atol(argv[3])));
  }
  if ((first == "copy" || first == "secret" || first == "private" || first == "ignore" ||
       first == "public" || first == "hold" || first == "hold-copy") &&
      argc >= 3) {
    std::string text;
    for (int i = 3; i < argc; ++i) text += (i > 3 ? " " : "") + std::string(argv[i]);
    return OtherProgram(first, argv[2], text);
  }
  std::string name = first;
  if ((first == "keep" || first == "hold-pass") && argc == 3) {
    g_manner = first == "keep" ? Manner::Keep : Manner::HoldWhilePassing;
    name = argv[2];
  }
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".ready").c_str());
  g_change = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".change").c_str());
  HANDLE quit = OpenEventA(SYNCHRONIZE, FALSE, (name + ".quit").c_str());
  if (!ready || !g_change || !quit) return 3;

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = ViewerProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "QuibTestViewer";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, "QuibTestViewer", name.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, window_class.hInstance, nullptr);
  if (!window) return 4;
  g_next = SetClipboardViewer(window);
  ResetEvent(g_change);  // the registration announcement is not a change
  SetEvent(ready);

  for (;;) {
    const DWORD result = MsgWaitForMultipleObjects(1, &quit, FALSE, INFINITE, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  ChangeClipboardChain(window, g_next);
  DestroyWindow(window);
  return 0;
}
