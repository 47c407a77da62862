// The other program that copies, and its start from the host.
#include "CopyingProgram.h"

#include <windows.h>

#include <algorithm>

#include "Console.h"
#include "HostEncoding.h"
#include "HostText.h"
#include "MessagePump.h"
#include "platform/win32/Win32Handles.h"

namespace quib::host {

int CopyAsAnotherProgram(const std::string& text) {
  const std::wstring wide = Wide(text);
  win32::GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t)));
  if (!memory.get()) return 1;
  std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory.get())));
  GlobalUnlock(memory.get());
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
  if (!open) {
    Complain("qvhost: the clipboard is held by another program\n");
    return 1;
  }
  EmptyClipboard();
  // NOTE: the Unicode text only: the system converts it for the programs that ask for the
  // code page's text (CF_TEXT), and Wine offers it to X programs as UTF-8.
  const bool set = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
  if (set) memory.release();  // the clipboard owns it now
  CloseClipboard();
  if (!set) return 1;
  RunFor(3000);
  return 0;
}

bool CopyInAnotherProgram(const std::string& text) {
  std::wstring command = Wide("\"" + OwnPath() + "\" --copy \"" + QuoteArgument(text) + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return false;
  const win32::Handle thread(process.hThread), child(process.hProcess);
  RunFor(600);
  return true;
}

}  // namespace quib::host
