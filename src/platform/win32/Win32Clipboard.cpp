// The real clipboard and viewer chain.
#include "platform/win32/Win32Clipboard.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "capture/UnicodeText.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Handles.h"

namespace quib {
namespace {

using namespace win32;

constexpr char kMessageWindowClass[] = "QuibVaultChainWindow";

/// The longest a chain message waits for the next viewer. A viewer that answers slower
/// holds up the host's thread this long per change, at most; healthy viewers answer in
/// milliseconds, and the whole chain after ours counts inside this wait.
constexpr UINT kForwardTimeoutMs = 300;

LRESULT CALLBACK ChainWindowProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(second);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (message == WM_DRAWCLIPBOARD || message == WM_CHANGECBCHAIN) {
    auto* handler = reinterpret_cast<ChainMessageHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (handler) {
      const ChainMessage chain_message{message == WM_DRAWCLIPBOARD
                                           ? ChainMessage::Kind::DrawClipboard
                                           : ChainMessage::Kind::ChangeChain,
                                       static_cast<std::uintptr_t>(first),
                                       static_cast<std::intptr_t>(second)};
      try {
        handler->OnChainMessage(chain_message);
      } catch (...) {
        // No failure may escape a window procedure.
      }
    }
    return 0;
  }
  if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  return DefWindowProcA(window, message, first, second);
}

UINT FormatNamed(const char* name) { return RegisterClipboardFormatA(name); }

/// The longest a read waits for another program to let the clipboard go.
constexpr DWORD kOpenWaitMs = 40;

/// NOTE: the program that changed the clipboard may already write its next text, or a
///       viewer may be reading it: such holds last a millisecond or so, so the clipboard is
///       tried again at once and often, and the text read as soon as it is let go; a longer
///       sleep between tries lets further changes slip by unread.
void OpenForReading(std::optional<ClipboardOpen>& clipboard) {
  const DWORD start = GetTickCount();
  for (int attempt = 0;; ++attempt) {
    clipboard.emplace(nullptr, 1);
    if (clipboard->ok() || GetTickCount() - start >= kOpenWaitMs) return;
    Sleep(attempt < 10 ? 0 : 1);
  }
}

}  // namespace

WindowId Win32Clipboard::CreateMessageWindow(ChainMessageHandler& handler) {
  if (windows_ == 0) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = ChainWindowProc;
    window_class.hInstance = ThisModule();
    window_class.lpszClassName = kMessageWindowClass;
    if (!RegisterClassA(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      ThrowLastError("RegisterClassA");
  }
  // A hidden top-level window, not a message-only one: the chain sends to it like to any
  // other viewer.
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kMessageWindowClass, "", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, ThisModule(), &handler);
  if (!window) {
    const DWORD code = GetLastError();
    if (windows_ == 0) UnregisterClassA(kMessageWindowClass, ThisModule());
    ThrowLastError("CreateWindowExA", code);
  }
  ++windows_;
  if (!owner_) owner_ = window;
  return FromHwnd(window);
}

void Win32Clipboard::DestroyMessageWindow(WindowId window) {
  if (!window) return;
  if (owner_ == ToHwnd(window)) owner_ = nullptr;
  DestroyWindow(ToHwnd(window));
  // The class must go with the last window: a reloaded library brings a new procedure.
  if (--windows_ == 0) UnregisterClassA(kMessageWindowClass, ThisModule());
}

WindowId Win32Clipboard::SetClipboardViewer(WindowId window) {
  return FromHwnd(::SetClipboardViewer(ToHwnd(window)));
}

void Win32Clipboard::ChangeClipboardChain(WindowId leaving, WindowId next) {
  ::ChangeClipboardChain(ToHwnd(leaving), ToHwnd(next));
}

void Win32Clipboard::Forward(WindowId to, const ChainMessage& message) {
  const UINT id = message.kind == ChainMessage::Kind::DrawClipboard ? WM_DRAWCLIPBOARD
                                                                     : WM_CHANGECBCHAIN;
  // NOTE: Another program's viewer may hang, and SendMessageA would hang the host with it.
  //       SMTO_ABORTIFHUNG returns at once for a viewer the system already counts as hung
  //       (one that has not read its queue for 5 s, in Windows and Wine alike); otherwise
  //       the wait ends at the timeout. SMTO_NORMAL, not SMTO_BLOCK, keeps answering what is
  //       sent to this thread meanwhile, as SendMessageA does: the viewer may ask us back
  //       (WM_RENDERFORMAT for what we put on the clipboard). A message the viewer has not
  //       taken when the wait ends is dropped by Wine and left queued by Windows; either way
  //       the viewer hears the next change once it answers again. The result is ignored,
  //       as SendMessageA's was: a viewer's answer means nothing to the chain.
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(ToHwnd(to), id, static_cast<WPARAM>(message.first),
                      static_cast<LPARAM>(message.second), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      kForwardTimeoutMs, &answer);
}

bool Win32Clipboard::HasText() { return IsClipboardFormatAvailable(CF_TEXT) != 0; }

std::optional<std::size_t> Win32Clipboard::TextSize() {
  // Only a hint: a clipboard held by another program is waited for by GetText alone.
  ClipboardOpen clipboard(nullptr, 1);
  if (!clipboard.ok()) return std::nullopt;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return std::nullopt;
  GlobalLockGuard lock(data);
  if (!lock.data()) return std::nullopt;
  const SIZE_T capacity = GlobalSize(data);
  return strnlen(static_cast<const char*>(lock.data()), capacity);
}

namespace {

/// Opens the clipboard to read what a change put there, or throws "Cannot open clipboard".
void OpenChangedClipboard(std::optional<ClipboardOpen>& clipboard) {
  OpenForReading(clipboard);
  // NOTE: a viewer before ours may pass the change on while it still holds the clipboard
  //       open, and it lets go only once we answer: answer at once, then wait again.
  if (!clipboard->ok() && InSendMessage()) {
    ReplyMessage(0);
    OpenForReading(clipboard);
  }
  if (!clipboard->ok()) throw PlatformError("Cannot open clipboard");
}

/// The open clipboard's text in format, up to its first NUL and at most limit characters.
template <typename Char>
std::basic_string<Char> ReadOpenClipboard(UINT format, std::size_t limit) {
  HANDLE data = GetClipboardData(format);
  if (!data) return {};
  GlobalLockGuard lock(data);
  if (!lock.data()) return {};
  // The block may be larger than its text, and a hostile one may lack the terminator.
  const std::size_t capacity = std::min<std::size_t>(GlobalSize(data) / sizeof(Char), limit);
  const Char* text = static_cast<const Char*>(lock.data());
  return std::basic_string<Char>(text, std::find(text, text + capacity, Char{}));
}

/// A movable block holding size bytes of data and a terminator of terminator_size bytes.
GlobalMemory ClipboardBlock(const void* data, std::size_t size, std::size_t terminator_size) {
  // Each failure below reads its error code before the guards' clean-up can change it.
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, size + terminator_size));
  if (!memory.get()) ThrowLastError("GlobalAlloc");
  GlobalLockGuard lock(memory.get());
  if (!lock.data()) ThrowLastError("GlobalLock");
  std::memcpy(lock.data(), data, size);
  std::memset(static_cast<char*>(lock.data()) + size, 0, terminator_size);
  return memory;
}

}  // namespace

std::string Win32Clipboard::GetText(std::size_t limit) {
  std::optional<ClipboardOpen> clipboard;
  OpenChangedClipboard(clipboard);
  return ReadOpenClipboard<char>(CF_TEXT, limit);
}

ClipboardTexts Win32Clipboard::GetTexts() {
  std::optional<ClipboardOpen> clipboard;
  OpenChangedClipboard(clipboard);
  ClipboardTexts texts;
  texts.text = ReadOpenClipboard<char>(CF_TEXT, std::string::npos);
  const std::wstring unicode = ReadOpenClipboard<wchar_t>(CF_UNICODETEXT, std::string::npos);
  if (unicode.empty()) return texts;
  // The code page's text is the Unicode text whenever it converts back to it; a program
  // that offered only the code page's text gets the same conversion from the system.
  std::wstring back(texts.text.size(), L'\0');
  const int length = texts.text.empty() ? 0
      : MultiByteToWideChar(CP_ACP, 0, texts.text.data(), static_cast<int>(texts.text.size()),
                            back.data(), static_cast<int>(back.size()));
  back.resize(static_cast<std::size_t>(std::max(length, 0)));
  if (back != unicode)
    texts.exact = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(unicode.data()), unicode.size()));
  return texts;
}

void Win32Clipboard::SetText(std::string_view text) { SetTexts(text, std::string_view()); }

void Win32Clipboard::SetTexts(std::string_view text, std::string_view exact) {
  GlobalMemory code_page = ClipboardBlock(text.data(), text.size(), 1);
  GlobalMemory unicode;
  if (!exact.empty()) {
    const std::u16string wide = Utf8ToUtf16(exact);
    unicode = ClipboardBlock(wide.data(), wide.size() * sizeof(char16_t), sizeof(char16_t));
  }
  ClipboardOpen clipboard(static_cast<HWND>(owner_));
  if (!clipboard.ok()) throw PlatformError("Cannot open clipboard");
  EmptyClipboard();
  // With both forms given, the system converts neither: each program reads the form it asks for.
  if (!SetClipboardData(CF_TEXT, code_page.get())) ThrowLastError("SetClipboardData");
  code_page.release();  // the clipboard owns the block now
  if (unicode.get()) {
    if (!SetClipboardData(CF_UNICODETEXT, unicode.get())) ThrowLastError("SetClipboardData");
    unicode.release();
  }
}

bool Win32Clipboard::HasExcludeMarker() {
  static const UINT exclude = FormatNamed("ExcludeClipboardContentFromMonitorProcessing");
  static const UINT ignore = FormatNamed("Clipboard Viewer Ignore");
  static const UINT history = FormatNamed("CanIncludeInClipboardHistory");
  if ((exclude && IsClipboardFormatAvailable(exclude)) ||
      (ignore && IsClipboardFormatAvailable(ignore)))
    return true;
  if (!history || !IsClipboardFormatAvailable(history)) return false;
  // A history flag that cannot be read counts as "keep out": a secret is never recorded.
  ClipboardOpen clipboard;
  if (!clipboard.ok()) return true;
  HANDLE data = GetClipboardData(history);
  if (!data || GlobalSize(data) < sizeof(DWORD)) return true;
  GlobalLockGuard lock(data);
  return !lock.data() || *static_cast<const DWORD*>(lock.data()) == 0;
}

}  // namespace quib
