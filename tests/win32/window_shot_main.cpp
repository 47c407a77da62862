// qv_window_shot: shows the plugin's configuration window over a few recorded quibs for a
// while, so that a screenshot can be taken of it, then closes it.
//
//   qv_window_shot PLUGIN_FOLDER SECONDS [maximized]
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginLibrary.h"

namespace {

struct Entry {
  const char* text;
  const char* date;
  const char* source;
};

const Entry kEntries[] = {
    {"Meeting moved to Thursday 10:30, room 4B", "December 11, 2026 09:12 AM", "outlook.exe"},
    {"https://example.org/docs/getting-started", "December 11, 2026 11:47 AM", "firefox.exe"},
    {"git rebase -i HEAD~3", "December 12, 2026 08:05 AM", "WindowsTerminal.exe"},
    {"Dear Ms. Alvarez, thank you for your quick reply.", "December 12, 2026 09:26 AM", "winword.exe"},
    {"SELECT name, total FROM orders WHERE total > 100;", "December 12, 2026 10:02 AM", "notepad.exe"},
};

void U16(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Text(std::string& out, const std::string& text) {
  U16(out, text.size());
  out += text;
}

std::string DataFile() {
  std::string bytes = "QLV";
  U16(bytes, std::size(kEntries));
  for (const Entry& entry : kEntries) {
    U16(bytes, 2);
    bytes.append(4, '\0');
    Text(bytes, entry.text);
    Text(bytes, entry.date);
    Text(bytes, entry.source);
  }
  return bytes;
}

std::int32_t __cdecl IgnoreHostCommand(std::int32_t, const char*, const char*) { return 0; }

struct Closer {
  DWORD seconds;
  bool maximized;
};

DWORD WINAPI CloseLater(void* parameter) {
  const Closer closer = *static_cast<Closer*>(parameter);
  HWND window = nullptr;
  for (int i = 0; i < 100 && !window; ++i) {
    Sleep(100);
    window = FindWindowA(nullptr, "QuibVault Configuration");
  }
  if (!window) return 1;
  if (closer.maximized) SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // One quib selected, as a user picking it would leave it.
  if (HWND list = FindWindowExA(window, nullptr, "SysListView32", nullptr)) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
  }
  // Painted before the caller is told: the paints are sent to the window's thread and done
  // when this returns.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::printf("shown\n");
  std::fflush(stdout);
  Sleep(closer.seconds * 1000);
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qv_window_shot PLUGIN_FOLDER SECONDS [maximized]\n  prints \"shown\" once the window is drawn, and closes it SECONDS later\n");
    return 2;
  }
  std::string folder = argv[1];
  if (folder.back() != '\\') folder += '\\';
  const char settings[] =
      "[Information]\r\nFile Identification=QuibVault\r\nVersion=0.5.0.7\r\n[Settings]\r\n"
      "Quib.Vault.IsEnabled=0\r\nQuib.MaxNumber=500\r\nQuib.MaxLength=2000\r\n"
      "Quib.Use.CopyAndPaste=1\r\nQuib.Sound.Play=0\r\n"
      "Quib.Sound.WavFile=C:\\Users\\Public\\Sounds\\quib.wav\r\nQuib.Date.Format=0\r\n";
  if (FILE* file = std::fopen((folder + "QuibVault_settings.cfg").c_str(), "wb")) {
    std::fputs(settings, file);
    std::fclose(file);
  }
  const std::string data = DataFile();
  if (FILE* file = std::fopen((folder + "quibvault_data.dat").c_str(), "wb")) {
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
  }
  const std::string dll = folder + "QuibVault.dll";
  Closer closer{static_cast<DWORD>(std::atoi(argv[2])), argc > 3 && std::string(argv[3]) == "maximized"};
  try {
    const quib::host::PluginLibrary plugin(dll);
    plugin.RequireEvery();
    plugin->DoInit(dll.c_str(), 1, 0, 0, 0, &IgnoreHostCommand);
    CloseHandle(CreateThread(nullptr, 0, &CloseLater, &closer, 0, nullptr));
    plugin->DoAdvConfig();
    plugin->DoShutDown();
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "qv_window_shot: %s\n", error.what());
    return 1;
  }
  return 0;
}
