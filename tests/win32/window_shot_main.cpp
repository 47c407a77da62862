// qv_window_shot: shows the plugin's configuration window over a few recorded quibs for a
// while, so that a screenshot can be taken of it, then closes it.
//
//   qv_window_shot PLUGIN_FOLDER SECONDS [maximized | unicode]
//
// With "unicode", the quibs include texts the code page lacks characters of, with their
// exact texts file beside the data file.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginLibrary.h"
#include "SettingsText.h"
#include "store/ClipItem.h"
#include "store/ContentDigest.h"
#include "store/ExactTexts.h"

namespace {

// One recorded quib: its UTF-8 text, and the date and program name that Rows turns into its two
// sub-items.
struct Entry {
  const char* text;
  const char* date;
  const char* source;
};

/// The texts are UTF-8.
const Entry kEntries[] = {
    {"Meeting moved to Thursday 10:30, room 4B", "December 11, 2026 09:12 AM", "outlook.exe"},
    {"https://example.org/docs/getting-started", "December 11, 2026 11:47 AM", "firefox.exe"},
    {"git rebase -i HEAD~3", "December 12, 2026 08:05 AM", "WindowsTerminal.exe"},
    {"Dear Ms. Alvarez, thank you for your quick reply.", "December 12, 2026 09:26 AM", "winword.exe"},
    {"SELECT name, total FROM orders WHERE total > 100;", "December 12, 2026 10:02 AM", "notepad.exe"},
};

// Several of these texts hold characters outside ASCII. Where the system code page lacks them,
// Rows gives those rows an exact text, and the plain ASCII rows stay without one.
const Entry kUnicodeEntries[] = {
    {"Meeting moved to Thursday 10:30, room 4B", "December 11, 2026 09:12 AM", "outlook.exe"},
    {"Zürich → München → Wien, 2 h 15 min each", "December 11, 2026 11:47 AM", "firefox.exe"},
    {"Καλημέρα κόσμε — Ελληνικά", "December 12, 2026 08:05 AM", "winword.exe"},
    {"שלום עולם", "December 12, 2026 08:41 AM", "notepad.exe"},
    {"git rebase -i HEAD~3", "December 12, 2026 09:02 AM", "WindowsTerminal.exe"},
    {"✓ All 42 tests passed ≤ 3 min", "December 12, 2026 09:26 AM", "WindowsTerminal.exe"},
    {"x² + y² ≠ z² ± ε", "December 12, 2026 09:58 AM", "excel.exe"},
    {"東京 😀 naïve café", "December 12, 2026 10:02 AM", "Teams.exe"},
};

// Writes a two-byte count, low byte first, keeping only the low 16 bits: 300 becomes 0x2C 0x01.
void U16(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Writes a length-prefixed field with no terminator: "abc" becomes 03 00 'a' 'b' 'c'.
void Text(std::string& out, const std::string& text) {
  U16(out, text.size());
  out += text;
}

std::wstring Wide(const std::string& text, UINT code_page) {
  // Each input byte yields at most one UTF-16 unit (four UTF-8 bytes make two), so text.size()
  // units are enough. The resize keeps only what the conversion wrote, which is nothing if it
  // fails.
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                                                           wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

/// The rows as capture makes them: the code page's text of each, as the system gives it to
/// programs that read only that, and the exact text where that text lost characters.
std::vector<quib::TListItem> Rows(bool unicode) {
  std::vector<quib::TListItem> rows;
  for (const Entry& entry : unicode ? std::span<const Entry>(kUnicodeEntries) : std::span<const Entry>(kEntries)) {
    const std::wstring wide = Wide(entry.text, CP_UTF8);
    // Each UTF-16 unit becomes at most two bytes, even in a double-byte code page.
    std::string caption(wide.size() * 2, '\0');
    caption.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                                caption.data(), static_cast<int>(caption.size()),
                                                                nullptr, nullptr)));
    quib::TListItem& row = rows.emplace_back();
    row.Caption = caption;
    if (Wide(caption, CP_ACP) != wide) row.Exact = entry.text;
    row.SubItems = {entry.date, entry.source};
  }
  return rows;
}

std::string DataFile(const std::vector<quib::TListItem>& rows) {
  // The file layout is "QLV", then the row count. Each row follows as its sub-item count, four
  // zero bytes, its caption, then its sub-items. Five rows start the file with "QLV" 05 00.
  std::string bytes = "QLV";
  U16(bytes, rows.size());
  for (const quib::TListItem& row : rows) {
    U16(bytes, row.SubItems.size());
    bytes.append(4, '\0');
    Text(bytes, row.Caption);
    for (const std::string& sub_item : row.SubItems) Text(bytes, sub_item);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // If the file cannot be opened, nothing is written and nothing is reported.
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

// This is the host command callback handed to DoInit; it answers 0 to every command.
std::int32_t __cdecl IgnoreHostCommand(std::int32_t, const char*, const char*) { return 0; }

// main owns this and passes it to the closer thread by pointer. The thread copies it as soon as it
// starts.
struct Closer {
  DWORD seconds;
  bool maximized;
};

DWORD WINAPI CloseLater(void* parameter) {
  const Closer closer = *static_cast<Closer*>(parameter);
  HWND window = nullptr;
  // Polls every 100 ms, about ten seconds in all, for the configuration window by its title. If
  // the window never appears, the thread returns 1 and posts no close.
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
    // The wParam 1 selects the second row, since rows are counted from 0.
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
  }
  // Painted before the caller is told: the paints are sent to the window's thread and done
  // when this returns.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::printf("shown\n");
  std::fflush(stdout);
  Sleep(closer.seconds * 1000);
  // Posting rather than sending means this thread does not wait while the window's own thread
  // handles the close.
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qv_window_shot PLUGIN_FOLDER SECONDS [maximized | unicode]\n  prints \"shown\" once the window is drawn, and closes it SECONDS later\n");
    return 2;
  }
  std::string folder = argv[1];
  // Adds a trailing backslash so the file names below can be appended directly.
  if (folder.back() != '\\') folder += '\\';
  quib::test::SettingsText settings;
  settings.max_number = "500";
  settings.max_length = "2000";
  settings.copy_and_paste = "1";
  settings.wave_file = "C:\\Users\\Public\\Sounds\\quib.wav";
  settings.date_format = "0";
  // The settings and data files are written into the folder before the plugin is loaded.
  WriteFile(folder + "QuibVault_settings.cfg", settings.File());
  const std::string mode = argc > 3 ? argv[3] : "";
  const std::vector<quib::TListItem> rows = Rows(mode == "unicode");
  const std::string data = DataFile(rows);
  WriteFile(folder + "quibvault_data.dat", data);
  const std::string exact_texts = quib::ExactTextsPath(folder + "quibvault_data.dat");
  // Deletes any exact texts file left from an earlier run, so it cannot be read alongside this
  // run's data file.
  DeleteFileA(exact_texts.c_str());
  if (quib::HasExactTexts(rows))
    WriteFile(exact_texts, quib::ExactTextsBytes({quib::ContentDigest::Of(data), data.size()}, rows));
  const std::string dll = folder + "QuibVault.dll";
  // A non-numeric SECONDS parses as 0, which closes the window as soon as "shown" is printed.
  // Because only one mode argument is read, "maximized" and "unicode" cannot be combined.
  Closer closer{static_cast<DWORD>(std::atoi(argv[2])), mode == "maximized"};
  try {
    const quib::host::PluginLibrary plugin(dll);
    plugin.RequireEvery();
    plugin->DoInit(dll.c_str(), 1, 0, 0, 0, &IgnoreHostCommand);
    // The closer thread must run while DoAdvConfig holds the window. Its handle is closed straight
    // away, and the thread keeps running regardless.
    CloseHandle(CreateThread(nullptr, 0, &CloseLater, &closer, 0, nullptr));
    plugin->DoAdvConfig();
    plugin->DoShutDown();
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "qv_window_shot: %s\n", error.what());
    return 1;
  }
  return 0;
}
