// The real process finder: this process named both ways, the snapshot walk of the older
// family, a process named again only while it runs, and the source of a copy made while a
// real editor or the desktop is in front.
#include <gtest/gtest.h>

#include <string>

#include "Win32TestSupport.h"
#include "capture/SourceApplication.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Handles.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::wintest {
namespace {

// The file name of this test executable, which every lookup of the current process must end with.
constexpr char kThisExe[] = "quib_win32_tests.exe";
// Process ids are multiples of four; this one is never handed out.
constexpr std::uint32_t kNoSuchProcess = 0xFFFFFFFC;

// The size check comes first, so compare never gets a start position past the text when the suffix
// is longer.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Win32Processes, NamesThisProcessByFullPathOrBaseName) {
  Win32Processes processes(Win32Processes::Family::ProcessStatus);
  ASSERT_TRUE(processes.LoadLibraries());
  const ProcessFileName full = processes.GetProcessFileName(GetCurrentProcessId(), true);
  EXPECT_TRUE(full.found);
  EXPECT_TRUE(EndsWith(full.text, std::string("\\") + kThisExe)) << full.text;
  // A drive path puts ":\" at index 1, as in "C:\...", so this checks that the full form is
  // absolute.
  EXPECT_EQ(full.text.find(":\\"), 1u) << full.text;
  const ProcessFileName base = processes.GetProcessFileName(GetCurrentProcessId(), false);
  EXPECT_TRUE(base.found);
  EXPECT_EQ(base.text, kThisExe);
  const ProcessFileName none = processes.GetProcessFileName(kNoSuchProcess, true);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.text, "");
  processes.FreeLibraries();
  // After FreeLibraries, the same lookup that just succeeded gives the text "failed0" instead of a
  // path.
  EXPECT_EQ(processes.GetProcessFileName(GetCurrentProcessId(), true).text, "failed0");
}

TEST(Win32Processes, WithoutTheLibrariesEveryLookupIsFailed0) {
  Win32Processes processes(Win32Processes::Family::ProcessStatus);
  // LoadLibraries was never called, so even this process is reported as not found, with "failed0"
  // as its text.
  const ProcessFileName result = processes.GetProcessFileName(GetCurrentProcessId(), true);
  EXPECT_FALSE(result.found);
  EXPECT_EQ(result.text, "failed0");
}

TEST(Win32Processes, TheOlderFamilyWalksASnapshotWithoutLibraries) {
  Win32Processes processes(Win32Processes::Family::ToolHelp);
  // The snapshot family needs no LoadLibraries call; an unknown id gives an empty text here, not
  // "failed0".
  EXPECT_FALSE(processes.UsesProcessStatus());
  const ProcessFileName own = processes.GetProcessFileName(GetCurrentProcessId(), true);
  EXPECT_TRUE(own.found);
  EXPECT_TRUE(EndsWith(own.text, kThisExe)) << own.text;
  const ProcessFileName none = processes.GetProcessFileName(kNoSuchProcess, true);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.text, "");
}

// The finder names the last process again without searching: whatever the process does, it
// must answer as a finder that searches every time.
TEST(Win32Processes, NamesAProcessAgainAsASearchWouldWhileItRunsAndAfterItEnds) {
  Win32Processes processes(Win32Processes::Family::ProcessStatus);
  ASSERT_TRUE(processes.LoadLibraries());
  // Each call builds a new finder with nothing remembered, so its answer is the reference that the
  // reused finder's remembered answer must equal.
  auto searched = [](DWORD id, bool full_path) {
    Win32Processes fresh(Win32Processes::Family::ProcessStatus);
    return fresh.LoadLibraries() ? fresh.GetProcessFileName(id, full_path) : ProcessFileName{};
  };
  Notepad notepad;
  ASSERT_TRUE(notepad.started());
  const DWORD editor = notepad.id();
  const DWORD self = GetCurrentProcessId();

  struct Case {
    DWORD id;
    bool full_path;
    const char* name;  // what the text ends with
  };
  // Repeating the same id and form back to back exercises the remembered answer, while switching
  // id or form in between forces a real search.
  const Case running[] = {{editor, true, "\\notepad.exe"}, {editor, true, "\\notepad.exe"},
                          {editor, false, "notepad.exe"},   {self, true, "\\quib_win32_tests.exe"},
                          {editor, true, "\\notepad.exe"}, {self, false, "quib_win32_tests.exe"}};
  for (const Case& c : running) {
    SCOPED_TRACE(std::string(c.name) + (c.full_path ? " (full path)" : " (base name)"));
    const ProcessFileName named = processes.GetProcessFileName(c.id, c.full_path);
    EXPECT_TRUE(named.found);
    EXPECT_TRUE(EndsWith(named.text, c.name)) << named.text;
    EXPECT_EQ(named.text, searched(c.id, c.full_path).text);
  }

  // Makes the editor the last process named just before it is killed, so the lookups after its end
  // start from the remembered name.
  ASSERT_TRUE(EndsWith(processes.GetProcessFileName(editor, true).text, "\\notepad.exe"));
  // Ended, while a handle still holds its id; then gone altogether.
  const HANDLE held = OpenProcess(SYNCHRONIZE, FALSE, editor);
  notepad.Kill();
  // After the editor ends, the reused finder must match a fresh search in both text and found, and
  // must no longer name notepad.exe.
  auto ended = [&](const char* state) {
    SCOPED_TRACE(state);
    const ProcessFileName after = processes.GetProcessFileName(editor, true);
    const ProcessFileName search = searched(editor, true);
    EXPECT_EQ(after.text, search.text);
    EXPECT_EQ(after.found, search.found);
    EXPECT_FALSE(EndsWith(after.text, "notepad.exe")) << after.text;
  };
  ended("ended, its id held");
  // When OpenProcess fails, held is null and only the close is skipped; the second check still
  // runs.
  if (held) CloseHandle(held);
  ended("gone");
}

/// The form over the real desktop, as the library makes it.
class SourceApplicationTest : public ::testing::Test {
 protected:
  // Runs the same lookup a copy triggers and returns the name the form stored.
  std::string CopyNow() {
    LookUpSourceApplication(form);
    return form.SourceApplication;
  }

  // Members initialise in declaration order: desktop is taken from win32 and form from desktop and
  // host, so reordering these fields would pass an uninitialised object to the form.
  Win32Desktop win32;
  Desktop desktop = win32.desktop();
  HostLink host;
  TAdvConfigForm form{desktop, host};
};

TEST_F(SourceApplicationTest, AnEditorInFrontIsNamedAndItsEndLeavesUnknown) {
  Notepad notepad;
  ASSERT_TRUE(notepad.started());
  const HWND editor = BringToFront(notepad.id());
  ASSERT_NE(editor, nullptr) << "notepad did not come to the front";
  EXPECT_EQ(CopyNow(), "notepad.exe");
  // The form remembers the window it named, converted from the HWND, for use by later lookups.
  EXPECT_EQ(form.LastSourceWindow, win32::FromHwnd(editor));

  notepad.Kill();
  // Waits up to 100 rounds of 50 ms, about 5 seconds, for the killed editor to leave the
  // foreground.
  for (int i = 0; i < 100 && GetForegroundWindow() == editor; ++i) PumpFor(50);
  ASSERT_EQ(GetForegroundWindow(), nullptr) << "nothing took the editor's place";
  EXPECT_EQ(CopyNow(), "Unknown");
}

TEST_F(SourceApplicationTest, TheDesktopShellInFrontGivesUnknownAndIsNotRemembered) {
  const HWND shell = GetDesktopWindow();
  SetForegroundWindow(shell);
  for (int i = 0; i < 100 && GetForegroundWindow() != shell; ++i) PumpFor(50);
  ASSERT_EQ(GetForegroundWindow(), shell);
  // Confirms that explorer.exe owns the desktop window, so the "Unknown" below comes from the
  // desktop being in front and not from a failed lookup.
  const std::string path = win32.processes.GetProcessFileName(OwnerOf(shell), true).text;
  ASSERT_TRUE(EndsWith(path, "\\explorer.exe")) << path;
  EXPECT_EQ(CopyNow(), "Unknown");
  // An empty LastSourceWindow shows the desktop window was not stored as a source.
  EXPECT_FALSE(form.LastSourceWindow);
}

}  // namespace
}  // namespace quib::wintest
