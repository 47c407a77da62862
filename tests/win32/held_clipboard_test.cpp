// The real DLL beside programs that keep the clipboard open: a hold that starts right after
// a change, a program that copies while it holds, a viewer that holds while it passes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SettingsText.h"
#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

constexpr char kCannotOpen[] = "reporterror|Cannot open clipboard\n";

class HeldClipboardTest : public ::testing::Test {
 protected:
  void Start() {
    folder.Write("QuibVault_settings.cfg", test::SettingsText{}.File());
    plugin = std::make_unique<LoadedPlugin>(folder);
    plugin->DoInit();
  }
  void Copy(const std::string& text) {
    OtherProgram other(OtherProgram::Action::Copy, text);
    ASSERT_TRUE(other.done()) << "the other program could not copy";
    PumpFor(300);  // the change notification reaches the monitor on this thread
  }
  std::vector<std::string> ShutDownAndReadTheHistory() {
    plugin->DoShutDown();
    plugin.reset();
    std::vector<std::string> texts;
    for (const StoredEntry& entry : ParseDataFile(folder.Read("quibvault_data.dat")))
      texts.push_back(entry.text);
    return texts;
  }

  PluginFolder folder;
  std::unique_ptr<LoadedPlugin> plugin;
};

struct HoldCase {
  const char* name;
  bool history;   ///< a text was recorded before
  DWORD hold_ms;  ///< how long the other program holds the clipboard after its copy; 0: long
  bool recorded;  ///< the text copied just before the hold is recorded
};

class HoldAfterACopyTest : public HeldClipboardTest,
                           public ::testing::WithParamInterface<HoldCase> {};

// A program reads the new text (or adds a format to it) right after the copy, before the
// plugin hears of it: a brief hold is waited for; a long one costs that change, reported
// once, and the next change is recorded as usual.
TEST_P(HoldAfterACopyTest, IsWaitedForOrReportedOnceAndRecordingGoesOn) {
  const HoldCase& hold = GetParam();
  Start();
  std::vector<std::string> expected;
  if (hold.history) {
    Copy("recorded before the hold");
    expected.push_back("recorded before the hold");
  }
  HostCommands().clear();
  {
    OtherProgram holder(OtherProgram::Action::CopyThenHold, "copied as the hold starts",
                        hold.hold_ms);
    ASSERT_TRUE(holder.done()) << "the other program could not copy and hold";
    PumpFor(500);
    EXPECT_EQ(HostCommands(), hold.recorded ? "" : kCannotOpen);
  }
  if (hold.recorded) expected.push_back("copied as the hold starts");
  PumpFor(200);  // letting go changes nothing, so nothing more is heard or reported
  EXPECT_EQ(HostCommands(), hold.recorded ? "" : kCannotOpen);
  Copy("copied after the hold");
  expected.push_back("copied after the hold");
  EXPECT_EQ(ShutDownAndReadTheHistory(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    HeldClipboard, HoldAfterACopyTest,
    ::testing::Values(HoldCase{"BriefHold", true, 10, true},
                      HoldCase{"BriefHoldOverAnEmptyHistory", false, 10, true},
                      HoldCase{"LongHold", true, 0, false},
                      HoldCase{"LongHoldOverAnEmptyHistory", false, 0, false}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

TEST_F(HeldClipboardTest, AProgramThatCopiesWhileHoldingIsReadOnceItLetsGo) {
  Start();
  Copy("recorded before");
  HostCommands().clear();
  OtherProgram holder(OtherProgram::Action::CopyWhileHolding, "copied while holding");
  ASSERT_TRUE(holder.done());
  PumpFor(300);
  ASSERT_TRUE(holder.LetGo());
  PumpFor(300);
  EXPECT_EQ(HostCommands(), "") << "nothing was reported";
  EXPECT_EQ(ShutDownAndReadTheHistory(),
            (std::vector<std::string>{"recorded before", "copied while holding"}));
}

TEST_F(HeldClipboardTest, AViewerBeforeOursThatHoldsWhilePassingOnDoesNotCostAChange) {
  Start();
  // With a history, no change re-registers the monitor, which would put it first again.
  const std::vector<std::string> texts = {"recorded before", "first under the holding viewer",
                                          "second under the holding viewer"};
  Copy(texts[0]);
  {
    ViewerProcess before(ViewerProcess::Manner::HoldsWhilePassing);
    ASSERT_EQ(GetClipboardViewer(), before.window());
    HostCommands().clear();
    Copy(texts[1]);
    Copy(texts[2]);
    EXPECT_EQ(GetClipboardViewer(), before.window());
    EXPECT_EQ(HostCommands(), "") << "nothing was reported";
  }
  EXPECT_EQ(ShutDownAndReadTheHistory(), texts);
}

}  // namespace
}  // namespace quib::wintest
