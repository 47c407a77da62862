// Recording with the real DLL: other programs copy texts, the plugin records them with the
// date in the chosen format and the right source, and they are in the data file afterwards.
#include <gtest/gtest.h>

#include <cstdio>

#include "SettingsText.h"
#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

// Builds the settings file from SettingsText with only two keys set: "0" for recording_stopped
// keeps recording on and "1" stops it, as the stopped test below shows.
std::string Settings(const char* recording_stopped, const char* date_format) {
  return test::SettingsText{.recording_stopped = recording_stopped, .date_format = date_format}.File();
}

// Pads day and month to two digits and the year to four, so the fifth day of the third month gives
// "05/03/" followed by the year, matching the dd/mm/yyyy format "12" that the fixture writes.
std::string TodayAsDdMmYyyy() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04u", now.wDay, now.wMonth, now.wYear);
  return text;
}

// Holds the plugin in a unique_ptr so a test can shut it down and unload it before reading the
// data file, while the folder stays alive for the whole test.
class RecordingTest : public ::testing::Test {
 protected:
  void StartWithRecording(const char* recording_stopped = "0") {
    folder.Write("QuibVault_settings.cfg", Settings(recording_stopped, "12"));  // "dd/mm/yyyy"
    plugin = std::make_unique<LoadedPlugin>(folder);
    plugin->DoInit();
  }
  void CopyFromAnotherProgram(const std::string& text,
                              OtherProgram::Action action = OtherProgram::Action::Copy) {
    OtherProgram other(action, text);
    ASSERT_TRUE(other.done()) << "the other program could not copy";
    PumpFor(300);  // the change notification reaches the monitor on this thread
  }
  // The data file is written only by DoShutDown, so the shutdown and reset have to come before the
  // read; calling this twice would dereference an empty plugin.
  std::vector<StoredEntry> ShutDownAndReadTheDataFile() {
    plugin->DoShutDown();
    plugin.reset();
    return ParseDataFile(folder.Read("quibvault_data.dat"));
  }

  PluginFolder folder;
  std::unique_ptr<LoadedPlugin> plugin;
};

// Entries come back oldest first, so index 0 is the copy made with the editor in front and index 1
// the copy made with the desktop in front.
TEST_F(RecordingTest, CopiesInAnEditorAndOnTheDesktopAreRecordedWithDateAndSource) {
  StartWithRecording();
  {
    Notepad notepad;
    ASSERT_TRUE(notepad.started());
    ASSERT_NE(BringToFront(notepad.id()), nullptr) << "notepad did not come to the front";
    CopyFromAnotherProgram("copied in the editor");
  }
  // Leaves the desktop in front so the second copy has no editor behind it and its source is
  // recorded as "Unknown".
  SetForegroundWindow(GetDesktopWindow());
  PumpFor(200);
  CopyFromAnotherProgram("copied on the desktop");
  const std::vector<StoredEntry> entries = ShutDownAndReadTheDataFile();

  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "copied in the editor");
  EXPECT_EQ(entries[0].sub_items, (std::vector<std::string>{TodayAsDdMmYyyy(), "notepad.exe"}));
  EXPECT_EQ(entries[1].text, "copied on the desktop");
  EXPECT_EQ(entries[1].sub_items, (std::vector<std::string>{TodayAsDdMmYyyy(), "Unknown"}));
  EXPECT_EQ(HostCommands(), "") << "nothing was reported";
}

TEST_F(RecordingTest, NothingIsRecordedWhileRecordingIsStopped) {
  StartWithRecording("1");
  CopyFromAnotherProgram("not recorded");
  EXPECT_TRUE(ShutDownAndReadTheDataFile().empty());
}

TEST_F(RecordingTest, TextsMarkedByPasswordManagersAreNotRecorded) {
  using Action = OtherProgram::Action;
  // Each action marks the clipboard differently; recorded says whether the plugin must keep the
  // text, and expected keeps the copy order so the comparison also checks ordering.
  const struct {
    const char* text;
    Action action;
    bool recorded;
  } copies[] = {
      {"plain", Action::Copy, true},
      {"excluded secret", Action::CopySecret, false},
      {"viewers ignore it", Action::CopyIgnored, false},
      {"not for the history", Action::CopyPrivate, false},
      {"allowed in the history", Action::CopyPublic, true},
  };
  StartWithRecording();
  std::vector<std::string> expected;
  for (const auto& copy : copies) {
    CopyFromAnotherProgram(copy.text, copy.action);
    if (copy.recorded) expected.push_back(copy.text);
  }
  std::vector<std::string> recorded;
  for (const StoredEntry& entry : ShutDownAndReadTheDataFile()) recorded.push_back(entry.text);
  EXPECT_EQ(recorded, expected);
}

TEST_F(RecordingTest, AClipboardHeldOpenIsReportedAndTheNextChangeIsRecorded) {
  StartWithRecording();
  CopyFromAnotherProgram("first");
  // Clearing here drops anything reported during start-up and the first copy, so the comparison
  // below sees only the held clipboard's report.
  HostCommands().clear();
  {
    OtherProgram holder(OtherProgram::Action::HoldOpen);
    ASSERT_TRUE(holder.done());
    // This process may still write (Wine lets a second opener wait): tell the plugin a
    // change happened while the other program holds the clipboard.
    SendMessageA(GetClipboardViewer(), WM_DRAWCLIPBOARD, 0, 0);
    EXPECT_EQ(HostCommands(), "reporterror|Cannot open clipboard\n");
  }
  CopyFromAnotherProgram("after the holder let go");
  const std::vector<StoredEntry> entries = ShutDownAndReadTheDataFile();
  ASSERT_EQ(entries.size(), 2u);
  // Index 1 is the copy made after the holder's scope closed the clipboard, which shows recording
  // resumed once the clipboard was free.
  EXPECT_EQ(entries[1].text, "after the holder let go");
}

}  // namespace
}  // namespace quib::wintest
