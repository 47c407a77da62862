// The plugin boundary: start-up paths, descriptive values, optional values, the interface
// check, shutdown and the configuration and readme requests.
#include <cstring>
#include <string>

#include "TestSupport.h"
#include "platform/sim/FaultyFiles.h"

namespace quib::test {
namespace {

using PluginEntryTest = PluginTest;

// The form already exists before any start-up, as the assertion shows; a start-up followed by a
// shutdown must answer 1 and leave the global form pointer null.
TEST_F(PluginEntryTest, AttachCreatesTheFormAndShutdownEmptiesIt) {
  ASSERT_NE(AdvConfigForm, nullptr);
  Init();
  EXPECT_EQ(PluginFunc_DoShutDown(), 1);
  EXPECT_EQ(AdvConfigForm, nullptr);
}

// After the first shutdown there is no form, so a second one must do nothing: no further clipboard
// chain call and no host command may follow it.
TEST_F(PluginEntryTest, SecondShutdownReturnsOneAndDoesNothing) {
  Init();
  PluginFunc_DoShutDown();
  // Any second attempt to leave the viewer chain would raise this count.
  const int leaves = sim.clipboard.change_chain_calls();
  EXPECT_EQ(PluginFunc_DoShutDown(), 1);
  EXPECT_EQ(sim.clipboard.change_chain_calls(), leaves);
  EXPECT_TRUE(commands().empty());
}

// Another viewer joins before start-up. After shutdown the monitor's message window must be gone,
// and a copy by another program must still reach the other viewer exactly once, so the chain is
// left intact rather than cut at the monitor.
TEST_F(PluginEntryTest, ShutdownTakesTheMonitorOutOfTheChain) {
  SimViewer other(sim.clipboard);
  other.Join();
  Init();
  // Read before shutdown, because the form and its monitor no longer exist afterwards.
  const WindowId monitor = AdvConfigForm->ClipboardMonitor().MessageWindow();
  ASSERT_EQ(sim.clipboard.FirstViewer(), other.window());  // it joined after the monitor
  PluginFunc_DoShutDown();
  EXPECT_FALSE(sim.clipboard.WindowExists(monitor));
  const int before = other.changes();
  sim.clipboard.CopyFromOtherProgram("after shutdown");
  EXPECT_EQ(other.changes(), before + 1);
}

// One folder case: name becomes the instance name, argument is the path handed to start-up, and
// folder is the expected folder text.
struct PathCase {
  const char* name;
  std::string argument;
  std::string folder;
};

class PluginFolderTest : public ::testing::TestWithParam<PathCase> {};

// Each case builds its own desktop and attaches, starts and unloads the plugin itself, so no
// folder from an earlier case can carry over.
TEST_P(PluginFolderTest, DerivesTheFolderAndPaths) {
  const PathCase& c = GetParam();
  SimDesktop sim;
  // Only the paths are under test: the disk refuses everything, so no file is made there.
  FaultyFiles files(sim.files);
  // Operations are counted from 1, so a persistent failure at 1 leaves no file operation that
  // succeeds.
  files.FailAt(1, /*persistent=*/true);
  Desktop desktop{sim.clipboard, sim.clipboard, sim.processes, sim.sound, sim.dialogs,
                  files,         sim.clock,     sim.shell,     sim.windowing};
  OnProcessAttach(desktop);
  // No host callback is given, so whatever the start-up reports goes nowhere and only the derived
  // values are checked.
  PluginFunc_DoInit(c.argument.c_str(), 1, 0, 0, 0, nullptr);
  const PluginValues& plugin = Plugin();
  // Each file path is the folder with a fixed name appended and no separator added, so a folder
  // without a trailing backslash is joined straight onto the name.
  EXPECT_EQ(plugin.Folder(), c.folder);
  EXPECT_EQ(plugin.normal_icon_path, c.folder + "QuibVaultNormal.ico");
  EXPECT_EQ(plugin.link_icon_path, c.folder + "QuibVaultUrl.ico");
  EXPECT_EQ(plugin.data_file_path, c.folder + "quibvault_data.dat");
  // Shutdown and unload end the case so the next instance attaches afresh.
  PluginFunc_DoShutDown();
  OnUnload();
}

// Three hundred characters exceed the 259-character limit on their own, so every path built around
// them is refused.
const std::string kLong(300, 'a');

// The folder is the argument up to and including its last backslash, or the whole argument when it
// has none; '/' does not count. In the last case 254 characters, a backslash and "tail" make 259,
// the most a 260-byte buffer holds with its terminator, giving a 255-character folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, PluginFolderTest,
    ::testing::Values(
        PathCase{"FileInFolder", "C:\\Launcher\\Plugins\\QuibVault\\QuibVault.dll",
                 "C:\\Launcher\\Plugins\\QuibVault\\"},
        PathCase{"FolderWithTrailingBackslash", "C:\\Plugins\\", "C:\\Plugins\\"},
        PathCase{"NoBackslashStaysWhole", "QuibVault", "QuibVault"},
        PathCase{"Empty", "", ""},
        PathCase{"SlashesAreNotSeparators", "C:/a/b.dll", "C:/a/b.dll"},
        PathCase{"LongestThatFits", std::string(254, 'b') + "\\tail",
                 std::string(254, 'b') + "\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// A null path is treated like an empty one instead of being read.
TEST(PluginFolder, NullPathGivesAnEmptyFolder) {
  EXPECT_STREQ(PluginFolderFrom(nullptr).data(), "");
}

// The array is exactly kPluginFolderSize bytes with no terminator, so the fit check must give up
// inside it and the folder must come out empty rather than cut.
TEST(PluginFolder, NeverReadsPastTheBufferSizeOfTheArgument) {
  // 260 bytes without a terminator: reading stops inside them, and they do not fit.
  char unterminated[kPluginFolderSize];
  std::memset(unterminated, 'z', sizeof unterminated);
  EXPECT_FALSE(FitsPluginFolder(unterminated));
  EXPECT_STREQ(PluginFolderFrom(unterminated).data(), "");
}

// Each too-long path, coming after a good start-up, must empty the folder and all three file paths
// and send exactly one report, and the readme and shutdown requests must still answer afterwards.
TEST_F(PluginEntryTest, APathTooLongForTheFolderBufferIsReportedOnceAndGivesNoFilePaths) {
  Init();  // an earlier start-up's paths must not outlive the next one
  // Cut to the buffer, these paths would name C:\ or the folder of the earlier start-up.
  for (const std::string& path : {"C:\\" + kLong + "\\x.dll", std::string(260, 'a'),
                                  folder.Path() + kLong + "\\QuibVault.dll"}) {
    // Cleared on each pass so each path is expected to produce exactly one report of its own.
    commands().clear();
    // Here the recording callback is passed, so the report reaches commands().
    PluginFunc_DoInit(path.c_str(), 7, 0, 0, 0, &HostRecorder::Callback);
    EXPECT_EQ(Plugin().Folder(), "");
    EXPECT_EQ(Plugin().data_file_path, "");
    EXPECT_EQ(Plugin().normal_icon_path, "");
    EXPECT_EQ(Plugin().link_icon_path, "");
    EXPECT_EQ(commands(), std::vector<std::string>{
                              "reporterror|The plug-in's path is longer than 259 characters: QuibVault "
                              "starts with the default settings, keeps this session's quibs in memory only "
                              "and saves nothing."});
  }
  // With no folder the readme request still answers 1 but opens nothing.
  EXPECT_EQ(PluginFunc_DoShowReadMe(), 1);
  EXPECT_TRUE(sim.shell.opened.empty());
  EXPECT_EQ(PluginFunc_DoShutDown(), 1);
  EXPECT_EQ(AdvConfigForm, nullptr);
}

struct KeyCase {
  const char* key;
  const char* answer;
};

class DescriptiveValueTest : public ::testing::TestWithParam<KeyCase> {};

// The buffer is filled with '#' so that any byte written past the terminator shows. It is large
// enough for the longest answer, and the whole text is expected even though the size argument is
// only 4.
TEST_P(DescriptiveValueTest, AnswersTheWholeText) {
  char buffer[512];
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(PluginFunc_GetStrVal(GetParam().key, buffer, 4), 1);
  EXPECT_STREQ(buffer, GetParam().answer);
  // strlen + 1 is the first byte after the terminator.
  EXPECT_EQ(buffer[std::strlen(GetParam().answer) + 1], '#') << "wrote past the terminator";
}

// Each key has a fixed answer, several of them empty; an empty answer must still write its
// terminator, which the string comparison checks.
INSTANTIATE_TEST_SUITE_P(
    Keys, DescriptiveValueTest,
    ::testing::Values(
        KeyCase{"displayname", "QuibVault"}, KeyCase{"versionstring", QUIB_VERSION},
        KeyCase{"releasedatestring", "Sept 25th, 2009"}, KeyCase{"author", "QuibVault developers"},
        KeyCase{"updateurl", ""}, KeyCase{"homepageurl", "https://quibvault.example.org/"},
        KeyCase{"shortdescription", "Tracks all text copied to clipboard for search and retrieval."},
        KeyCase{"longdescription",
                "QuibVault monitors the clipboard and keeps track of all text items copied to it.  "
                "Activate the plugin to search past items and quickly recopy to clipboard."},
        KeyCase{"advconfigstring", "Configuration"}, KeyCase{"readmestring", "View Readme"},
        KeyCase{"iconfilename", "QuibVaultNormal.ico"}, KeyCase{"regexstr", ""},
        KeyCase{"regexfilterstr", ""}, KeyCase{"keywordstr", ""}, KeyCase{"scorestr", "1000"},
        KeyCase{"aliasstr", "qv"}),
    [](const auto& info) { return std::string(info.param.key); });

// Keys match only exactly: a change of case, a trailing space, a prefix or the empty key each
// answer 0 and write nothing.
TEST(DescriptiveValues, UnknownKeysAnswerZeroAndLeaveTheBufferUntouched) {
  for (const char* key : {"DisplayName", "aliasstr ", "", "alias", "ALIASSTR"}) {
    char buffer[8] = "intact";
    EXPECT_EQ(PluginFunc_GetStrVal(key, buffer, 8), 0) << key;
    EXPECT_STREQ(buffer, "intact") << key;
  }
}

// A null key answers 0 and leaves the buffer as it was; a null buffer answers 0.
TEST(DescriptiveValues, NullKeyOrBufferAnswersZero) {
  char buffer[8] = "intact";
  EXPECT_EQ(PluginFunc_GetStrVal(nullptr, buffer, 8), 0);
  EXPECT_STREQ(buffer, "intact");
  EXPECT_EQ(PluginFunc_GetStrVal("aliasstr", nullptr, 8), 0);
}

// Only the exact lowercase name answers 1; changed case, padding, a prefix, the empty name and
// null all answer 0.
TEST(InterfaceCheck, OnlyTheExactNameIsSupported) {
  EXPECT_EQ(PluginFunc_SupportCheck("vorpapi", 0), 1);
  for (const char* name : {"VORPAPI", "Vorpapi", "vorpapi ", " vorpapi", "vorp", ""})
    EXPECT_EQ(PluginFunc_SupportCheck(name, 0), 0) << '"' << name << '"';
  EXPECT_EQ(PluginFunc_SupportCheck(nullptr, 0), 0);
}

TEST(PluginState, SetStateAnswersOne) { EXPECT_EQ(PluginFunc_SetState(12345), 1); }

// Same signature and calling convention as the search notification callback, so its address can be
// stored and compared.
std::int32_t QUIB_CDECL NotifyStub(std::int32_t, std::int32_t, std::int32_t) { return 0; }

// The setter answers 0 every time. Only the exact lowercase key changes the stored callback: other
// keys and a null key leave it, and a null value under that key clears it.
TEST_F(PluginEntryTest, SetStrValTakesTheNotificationCallbackAndAnswersZero) {
  EXPECT_EQ(PluginFunc_SetStrVal("notifysearchcallback", reinterpret_cast<void*>(&NotifyStub)), 0);
  EXPECT_EQ(Plugin().host.SearchNotify(), &NotifyStub);
  EXPECT_EQ(PluginFunc_SetStrVal("NotifySearchCallback", nullptr), 0);
  EXPECT_EQ(PluginFunc_SetStrVal(nullptr, nullptr), 0);
  EXPECT_EQ(Plugin().host.SearchNotify(), &NotifyStub) << "other keys are ignored";
  EXPECT_EQ(PluginFunc_SetStrVal("notifysearchcallback", nullptr), 0);
  EXPECT_EQ(Plugin().host.SearchNotify(), nullptr) << "a null value switches notifications off";
}

// After a shutdown there is no form, so the next start-up fails at the window step and reports
// "PluginStart" once; the data file path set before that step stays.
TEST_F(PluginEntryTest, StartUpWithoutAWindowReportsPluginStart) {
  Init();
  PluginFunc_DoShutDown();
  commands().clear();
  Init();
  EXPECT_EQ(commands(), std::vector<std::string>{"reporterror|PluginStart"});
  EXPECT_EQ(Plugin().data_file_path, folder.File("quibvault_data.dat")) << "steps before the failure stay";
}

// A suppression flag left set on the form must be cleared by start-up, with no report.
TEST_F(PluginEntryTest, StartUpClearsSuppressCapture) {
  AdvConfigForm->SuppressCapture = true;
  Init();
  EXPECT_FALSE(AdvConfigForm->SuppressCapture);
  EXPECT_TRUE(commands().empty());
}

// After shutdown the configuration request builds a new window and shows it modally. The hook runs
// during the showing and checks creation values, so the "50" typed before shutdown must not
// survive.
TEST_F(PluginEntryTest, ConfigurationAfterShutdownCreatesAFreshWindowAndShowsItModally) {
  Init();
  AdvConfigForm->txtMaxNumberClips.Text = "50";
  PluginFunc_DoShutDown();
  bool shown_with_creation_values = false;
  sim.windowing.while_modal = [&](TAdvConfigForm& form) {
    shown_with_creation_values = form.txtMaxNumberClips.Text().empty() && form.lvwClipboard.Empty() &&
                                 form.cmdStart.Enabled && form.cmdStop.Enabled;
  };
  EXPECT_EQ(PluginFunc_DoAdvConfig(), 1);
  ASSERT_NE(AdvConfigForm, nullptr);
  EXPECT_TRUE(shown_with_creation_values);
  // ShowModal returns only after the window has closed, so the form is hidden afterwards.
  EXPECT_FALSE(AdvConfigForm->Visible()) << "returns after the window has closed";
}

TEST_F(PluginEntryTest, ConfigurationWhileTheWindowIsOpenBringsItToTheFrontAndReportsNothing) {
  Init();
  // Open without blocking (the host's search command), then open modally with a request
  // made from inside the modal showing.
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "modal" : "without blocking");
    commands().clear();
    // Cleared so each pass compares only its own windowing calls.
    sim.windowing.calls.clear();
    int nested_answer = 0;
    if (modal) {
      // A request made during the modal showing may only bring the window to the front; the final
      // Hide ends the showing.
      sim.windowing.while_modal = [&](TAdvConfigForm&) { nested_answer = PluginFunc_DoAdvConfig(); };
      EXPECT_EQ(PluginFunc_DoAdvConfig(), 1);
      EXPECT_EQ(nested_answer, 1);
      EXPECT_EQ(sim.windowing.calls, (std::vector<std::string>{"ShowModal", "BringToFront", "Hide"}));
    } else {
      AdvConfigForm->Show();
      EXPECT_EQ(PluginFunc_DoAdvConfig(), 1);
      EXPECT_EQ(sim.windowing.calls, (std::vector<std::string>{"Show", "BringToFront"}));
      EXPECT_TRUE(AdvConfigForm->Visible()) << "still open, and the call did not wait for it";
      // Closed so the modal pass starts with no open window.
      AdvConfigForm->Close();
    }
    EXPECT_TRUE(commands().empty());
  }
}

// The readme is opened from the folder derived at start-up.
TEST_F(PluginEntryTest, ReadmeOpensTheFileBesideTheLibrary) {
  Init();
  EXPECT_EQ(PluginFunc_DoShowReadMe(), 1);
  EXPECT_EQ(sim.shell.opened, std::vector<std::string>{folder.Path() + "\\readme.html"});
}

}  // namespace
}  // namespace quib::test
