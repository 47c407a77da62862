// Texts outside the code page with the real DLL: copied as Unicode text by another Win32
// program and by an X program, they are listed in the window as copied, launched onto the
// clipboard in both forms and pasted into Wine's notepad exactly, in the same session and
// after a restart; a data file rewritten without its exact texts file gets none of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SettingsText.h"
#include "Win32TestSupport.h"
#include "store/ContentDigest.h"
#include "store/ExactTexts.h"

namespace quib::wintest {
namespace {

/// A copied text (UTF-8) and the code page's text programs that read only that get of it.
struct TextCase {
  const char* text;
  const char* caption;
  /// Whether the code page holds the text whole, so that no exact text is kept.
  bool whole = false;
};

const TextCase kTexts[] = {
    {"→ A", "? A"},
    {"東京", "??"},
    {"😀 👍🏽", "?? ????"},  // one "?" per UTF-16 unit: two for each surrogate pair
    {"e\u0301", "e\xB4"},  // the code page's nearest: the acute accent on its own
    {"שלום", "????"},
    {"Zürich naïve", "Z\xFCrich na\xEFve", true},
    {"plain ASCII", "plain ASCII", true},
    {"← A", "? A"},  // differs from the first only outside the code page
};

const TextCase kTextsFromX[] = {
    {"Zürich → 東京 😀 naïve", "Z\xFCrich ? ?? ?? na\xEFve"},
    {"→ A", "? A"},
    {"← A", "? A"},
};

std::string Settings(bool recording) {
  test::SettingsText settings;
  settings.recording_stopped = recording ? "0" : "1";
  settings.copy_and_paste = "1";
  return settings.File();
}

/// A text in the code page (CP_ACP) or UTF-8 (CP_UTF8) as UTF-16.
std::wstring Wide(const std::string& text, UINT code_page) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                                                           wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

/// For failure messages: a wide text as UTF-8.
std::string Utf8(const std::wstring& text) {
  std::string utf8(text.size() * 3, '\0');
  utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                           utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                           nullptr)));
  return utf8;
}

/// The real clipboard's text in both forms, as a program reading each gets it.
struct ClipboardForms {
  std::string text = "<none>";
  std::wstring unicode = L"<none>";
};

ClipboardForms ReadClipboard() {
  ClipboardForms forms;
  if (!OpenClipboard(nullptr)) return {"<cannot open>", L"<cannot open>"};
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      forms.text = bytes;
      GlobalUnlock(data);
    }
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      forms.unicode = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return forms;
}

/// The edit field of Wine's notepad, brought to the front.
HWND NotepadEdit(const Notepad& notepad) {
  const HWND window = BringToFront(notepad.id());
  return window ? FindWindowExA(window, nullptr, "Edit", nullptr) : nullptr;
}

/// Empties notepad's field, pastes the clipboard into it and reads it back as Unicode text.
std::wstring PasteInto(HWND edit) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  SendMessageW(edit, WM_PASTE, 0, 0);
  std::wstring text(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

/// The window's list: a row's text as the list shows it, asked as Unicode and as code page text.
std::wstring ListedText(HWND list, int row) {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = std::size(text);
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

std::string ListedCodePageText(HWND list, int row) {
  char text[512] = {};
  LVITEMA item{};
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

HWND FindConfigWindow() {
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, nullptr, "QuibVault Configuration")))
    if (OwnerOf(window) == GetCurrentProcessId()) return window;
  return nullptr;
}

int Count(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

/// Has X copy text, as a user's X program does: xclip offers it as UTF-8 and Wine's
/// clipboard takes it from there.
// NOTE: Wine starts a program named by a Unix path as a Unix process (with no handle to
// wait on). Every byte goes as an octal escape, so no quoting or code page meets the text;
// xclip keeps offering it until something else takes the selection, or for 30 s.
void CopyFromX(const std::string& text) {
  std::string escaped;
  for (const char byte : text) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
    escaped += octal;
  }
  std::string command = "Z:\\bin\\sh -c \"printf '" + escaped +
                        "' | timeout 30 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << "cannot start " << command;
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
}

class ExactText : public ::testing::Test {
 protected:
  void Start(bool recording) {
    folder.Write("QuibVault_settings.cfg", Settings(recording));
    plugin = std::make_unique<LoadedPlugin>(folder);
    plugin->DoInit();
  }
  void Restart(bool recording) {
    plugin->DoShutDown();
    plugin.reset();
    Start(recording);
  }
  std::int32_t Results() {
    plugin->exports().Inform_SearchBegins(0, "", 1);
    return plugin->exports().Ask_HowManyItemResultsAreReady();
  }
  /// The caption the host is given for result (0: the newest).
  std::string ResultCaption(std::int32_t result) {
    char details[1024] = {}, caption[1024] = {}, group[1024] = {}, icon[1024] = {};
    std::int32_t data = -1, kind = -1, flags = -1;
    plugin->exports().Request_ItemResultByIndex(result, details, caption, group, icon, &data, sizeof caption, &kind,
                                                0, &flags);
    return caption;
  }
  void CopyFromAnotherProgram(const std::string& text) {
    OtherProgram other(OtherProgram::Action::CopyUnicode, text);
    ASSERT_TRUE(other.done()) << "the other program could not copy";
    PumpFor(300);  // the change notification reaches the monitor on this thread
  }
  /// Waits (pumping) until the plugin holds count entries.
  bool AwaitEntries(std::int32_t count, DWORD timeout_ms) {
    for (DWORD waited = 0; waited < timeout_ms; waited += 100) {
      if (Results() == count) return true;
      PumpFor(100);
    }
    return Results() == count;
  }

  /// The rows, oldest first, hold texts: the host sees their code page texts, the window's
  /// list shows them as copied (exact), or as their code page texts.
  void ExpectListed(const std::vector<TextCase>& texts, bool exact = true) {
    const auto count = static_cast<std::int32_t>(texts.size());
    ASSERT_EQ(Results(), count);
    for (std::int32_t row = 0; row < count; ++row)
      EXPECT_EQ(ResultCaption(count - 1 - row), texts[row].caption) << "row " << row;

    plugin->exports().Inform_SearchBegins(0, "`p", 1);  // opens the window without blocking
    PumpFor(200);
    const HWND window = FindConfigWindow();
    ASSERT_NE(window, nullptr);
    const HWND list = FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), count);
    for (int row = 0; row < count; ++row) {
      const std::wstring shown = exact ? Wide(texts[row].text, CP_UTF8) : Wide(texts[row].caption, CP_ACP);
      const std::wstring listed = ListedText(list, row);
      EXPECT_EQ(listed, shown) << "row " << row << ": " << Utf8(listed);
      EXPECT_EQ(ListedCodePageText(list, row), texts[row].caption) << "row " << row;
    }
    SendMessageA(window, WM_CLOSE, 0, 0);
    PumpFor(100);
  }

  /// Launches the oldest row, which holds copied: it is on the clipboard in both forms,
  /// pastes into notepad as copied (exact) or as its code page text, and is the newest now.
  void ExpectOldestLaunchedAndPasted(const TextCase& copied, bool exact = true) {
    const HWND edit = NotepadEdit(notepad);
    ASSERT_NE(edit, nullptr) << "notepad did not come to the front";
    const std::wstring pasted = exact ? Wide(copied.text, CP_UTF8) : Wide(copied.caption, CP_ACP);
    const std::int32_t count = Results();
    HostCommands().clear();
    ASSERT_EQ(plugin->exports().Allow_ProcessTrigger(0, 0, 0, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(HostCommands(), "PasteClipboardToLastActiveWindow|\n");
    PumpFor(200);
    const ClipboardForms forms = ReadClipboard();
    EXPECT_EQ(forms.text, copied.caption);
    EXPECT_EQ(forms.unicode, pasted) << Utf8(forms.unicode);
    const std::wstring in_notepad = PasteInto(edit);
    EXPECT_EQ(in_notepad, pasted) << Utf8(in_notepad);
    EXPECT_EQ(Results(), count) << "the launch neither lost nor doubled an entry";
    EXPECT_EQ(ResultCaption(0), copied.caption) << "the launched entry is the newest";
  }

  /// Listed, then each launched oldest first, so that the rows end in the same order.
  void ExpectListedLaunchedAndPasted(const std::vector<TextCase>& texts) {
    ExpectListed(texts);
    for (const TextCase& copied : texts) {
      SCOPED_TRACE(copied.text);
      ExpectOldestLaunchedAndPasted(copied);
    }
  }

  /// The exact texts file's records after a shutdown: one for each text the code page lacks.
  void ExpectExactTextsFileFor(const std::vector<TextCase>& texts) {
    ExactTextsFile file;
    ASSERT_TRUE(ParseExactTexts(folder.Read("quibvault_data.exact"), file));
    std::vector<std::pair<std::size_t, std::string>> expected, stored;
    for (std::size_t row = 0; row < texts.size(); ++row)
      if (!texts[row].whole) expected.emplace_back(row, texts[row].text);
    for (const ExactTextRecord& record : file.records) stored.emplace_back(record.row, record.text);
    EXPECT_EQ(stored, expected);
  }

  PluginFolder folder;
  std::unique_ptr<LoadedPlugin> plugin;
  Notepad notepad;
};

TEST_F(ExactText, TextsCopiedAsUnicodeByAnotherProgramComeBackExactlyBeforeAndAfterARestart) {
  ASSERT_TRUE(notepad.started());
  Start(true);
  const std::vector<TextCase> texts(std::begin(kTexts), std::end(kTexts));
  for (const TextCase& copied : texts) {
    CopyFromAnotherProgram(copied.text);
    EXPECT_EQ(ResultCaption(0), copied.caption) << copied.text;
  }
  EXPECT_EQ(Results(), static_cast<std::int32_t>(texts.size())) << "\"→ A\" and \"← A\" are two entries";
  {
    SCOPED_TRACE("same session, recording");
    ExpectListedLaunchedAndPasted(texts);
  }
  Restart(false);  // the other launch mode: recording stopped
  {
    SCOPED_TRACE("after a restart, recording stopped");
    ExpectListedLaunchedAndPasted(texts);
  }
  plugin->DoShutDown();
  ExpectExactTextsFileFor(texts);
}

TEST_F(ExactText, TextsCopiedByAnXProgramComeBackExactlyBeforeAndAfterARestart) {
  ASSERT_TRUE(notepad.started());
  ASSERT_NE(GetFileAttributesA("Z:\\usr\\bin\\xclip"), INVALID_FILE_ATTRIBUTES) << "needs xclip";
  Start(true);
  const std::vector<TextCase> texts(std::begin(kTextsFromX), std::end(kTextsFromX));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    CopyFromX(texts[i].text);
    // NOTE: Wine takes a new X selection at its next look, every 2 s or so.
    ASSERT_TRUE(AwaitEntries(static_cast<std::int32_t>(i + 1), 10000)) << "not recorded: " << texts[i].text;
    EXPECT_EQ(ResultCaption(0), texts[i].caption) << texts[i].text;
  }
  {
    SCOPED_TRACE("same session");
    ExpectListedLaunchedAndPasted(texts);
  }
  Restart(true);
  {
    SCOPED_TRACE("after a restart");
    ExpectListedLaunchedAndPasted(texts);
  }
}

TEST_F(ExactText, ADataFileRewrittenWithoutItsExactTextsGivesNoEntryAnExactText) {
  ASSERT_TRUE(notepad.started());
  const std::vector<TextCase> texts = {kTexts[0], kTexts[7], kTexts[1], kTexts[6]};
  Start(true);
  ASSERT_NE(BringToFront(notepad.id()), nullptr);
  CopyFromAnotherProgram(texts[0].text);
  // "← A" is copied with another program in front: its row differs from the row of "→ A"
  // in its source only, so that the two swapped make another file with every caption kept.
  SetForegroundWindow(GetDesktopWindow());
  PumpFor(200);
  for (std::size_t i = 1; i < texts.size(); ++i) CopyFromAnotherProgram(texts[i].text);
  ASSERT_EQ(Results(), static_cast<std::int32_t>(texts.size()));
  plugin->DoShutDown();
  plugin.reset();
  const std::vector<StoredEntry> saved = ParseDataFile(folder.Read("quibvault_data.dat"));
  const std::string exact_texts = folder.Read("quibvault_data.exact");
  ASSERT_FALSE(exact_texts.empty());
  ASSERT_EQ(saved.size(), texts.size());
  ASSERT_NE(saved[0].sub_items, saved[1].sub_items) << "the rows of \"→ A\" and \"← A\" differ";

  using Rewrite = std::function<void(std::vector<StoredEntry>&, std::vector<TextCase>&)>;
  const struct {
    const char* name;
    Rewrite rewrite;
    bool keeps_exact_texts;
  } cases[] = {
      {"the same bytes", [](auto&, auto&) {}, true},
      {"\"→ A\" and \"← A\" swapped, every row's caption as before",
       [](auto& entries, auto& shown) {
         std::swap(entries[0], entries[1]);
         std::swap(shown[0], shown[1]);
       },
       false},
      {"the rows reversed",
       [](auto& entries, auto& shown) {
         std::reverse(entries.begin(), entries.end());
         std::reverse(shown.begin(), shown.end());
       },
       false},
      {"the oldest row left out",
       [](auto& entries, auto& shown) {
         entries.erase(entries.begin());
         shown.erase(shown.begin());
       },
       false},
      {"another date on every row",
       [](auto& entries, auto&) {
         for (StoredEntry& entry : entries) entry.sub_items.at(0) = "01/01/2000";
       },
       false},
  };
  for (const auto& rewritten : cases) {
    SCOPED_TRACE(rewritten.name);
    std::vector<StoredEntry> entries = saved;
    std::vector<TextCase> shown = texts;
    rewritten.rewrite(entries, shown);
    folder.Write("quibvault_data.dat", DataFileBytes(entries));
    folder.Write("quibvault_data.exact", exact_texts);
    Start(false);
    EXPECT_LE(Count(HostCommands(), "reporterror|"), 1) << HostCommands();
    ExpectListed(shown, rewritten.keeps_exact_texts);
    ExpectOldestLaunchedAndPasted(shown[0], rewritten.keeps_exact_texts);
    std::rotate(shown.begin(), shown.begin() + 1, shown.end());
    // The launch changed the data file the next save writes: what it saves beside it is
    // made anew from the rows, and a restart finds the same texts.
    Restart(false);
    EXPECT_EQ(Count(HostCommands(), "reporterror|"), 0) << HostCommands();
    ExpectListed(shown, rewritten.keeps_exact_texts);
    plugin->DoShutDown();
    plugin.reset();
    EXPECT_EQ(folder.Exists("quibvault_data.exact"), rewritten.keeps_exact_texts);
  }
}

TEST_F(ExactText, TheListWritesAnExactTextWithinTheBufferItIsGivenAndSplitsNoCharacter) {
  // A prepared history: the data file and the exact texts file saved with it.
  const TextCase emoji = kTexts[2];
  const std::string data = DataFileBytes({{emoji.caption, 0, {"12/12/2026", "notepad.exe"}}});
  TListItem row;
  row.Caption = emoji.caption;
  row.Exact = emoji.text;
  folder.Write("quibvault_data.dat", data);
  folder.Write("quibvault_data.exact", ExactTextsBytes({ContentDigest::Of(data), data.size()}, {&row, 1}));
  Start(false);
  EXPECT_EQ(HostCommands(), "");
  plugin->exports().Inform_SearchBegins(0, "`p", 1);
  PumpFor(200);
  const HWND window = FindConfigWindow();
  ASSERT_NE(window, nullptr);
  const HWND list = FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr);
  ASSERT_NE(list, nullptr);

  // "😀 👍🏽": a surrogate pair, a space, two surrogate pairs.
  const struct {
    int capacity;
    std::wstring shown;
  } cases[] = {
      {1, L""},
      {2, L""},
      {3, L"\xD83D\xDE00"},
      {4, L"\xD83D\xDE00 "},
      {5, L"\xD83D\xDE00 "},
      {6, L"\xD83D\xDE00 \xD83D\xDC4D"},
      {7, L"\xD83D\xDE00 \xD83D\xDC4D"},
      {8, L"\xD83D\xDE00 \xD83D\xDC4D\xD83C\xDFFD"},
  };
  for (const auto& [capacity, shown] : cases) {
    SCOPED_TRACE(capacity);
    wchar_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = capacity;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(item.pszText), shown);
    for (int i = capacity; i < 16; ++i) EXPECT_EQ(buffer[i], L'#') << "written beyond the buffer at " << i;
  }
  SendMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace quib::wintest
