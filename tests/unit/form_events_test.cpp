// The configuration window's own events: the first column's fit on resizing, the close
// rules, the date preview, the wave file's browse and preview, and the menu's shortcuts.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

/// A RIFF WAVE header: enough for the player, which plays the bytes as they are.
const std::string kWave("RIFF\x24\0\0\0WAVEfmt ", 16);

/// A window of its own on a simulated desktop, without a started plug-in.
class FormEventsTest : public ::testing::Test {
 protected:
  // The clock is fixed at 2009-09-01 14:30:00 so the date previews below are predictable.
  FormEventsTest() { sim.clock.now = LocalTime{2009, 9, 1, 14, 30, 0, 0, 2}; }

  int Column(std::size_t index) const { return form.lvwClipboard.ColumnWidth(index); }

  // Members are built in declaration order, so sim must precede desktop, and desktop and host must
  // precede the form built from them.
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form{desktop, host};
  TempFolder folder;
};

// --- The first column takes the room the other two and the scroll bar leave.

TEST_F(FormEventsTest, TheDesignSizeFitsTheFirstColumnTo330) {
  form.Show();
  // Widening column 0 first shows that the fit overwrites it rather than keeping it.
  form.lvwClipboard.SetColumnWidth(0, 500);
  form.SetClientSize(kDesignClientSize);
  // The list is 620 wide at the design size; subtracting columns 1 and 2 and 20 for the scroll bar
  // leaves 330.
  EXPECT_EQ(Column(0), 330);  // 620 - 130 - 140 - 20
  EXPECT_EQ(Column(1), 130);
  EXPECT_EQ(Column(2), 140);
}

TEST_F(FormEventsTest, AFitBelowTheFirstColumnsMinimumIsRaisedToIt) {
  form.Show();
  form.lvwClipboard.SetColumnWidth(1, 300);
  form.SetClientSize(kDesignClientSize);
  // The computed 160 is raised to the minimum, which this case shows to be 310; column 1 keeps its
  // 300.
  EXPECT_EQ(Column(0), 310) << "620 - 300 - 140 - 20 = 160, below the minimum";
  EXPECT_EQ(Column(1), 300);
}

TEST_F(FormEventsTest, ALargerClientWidensTheFirstColumnByTheWidthGained) {
  form.Show();
  form.SetClientSize(kDesignClientSize);
  form.SetClientSize(Size{1000, 600});
  EXPECT_EQ(form.ClientSize, (Size{1000, 600}));
  // The list stretches by the 344 of width gained (620 + 344), and all of that width goes to
  // column 0.
  EXPECT_EQ(form.lvwClipboard.Width, 964);
  EXPECT_EQ(Column(0), 330 + 344);
  EXPECT_EQ(Column(1), 130);
  EXPECT_EQ(Column(2), 140);
  // Shrinking back gives the same fit again, so the fit is computed from the widths rather than
  // accumulated.
  form.SetClientSize(kDesignClientSize);
  EXPECT_EQ(Column(0), 330);
}

TEST_F(FormEventsTest, AHiddenWindowsResizeChangesNoColumnWidth) {
  form.lvwClipboard.SetColumnWidth(0, 500);
  form.SetClientSize(Size{1000, 600});
  // The fit runs only while the window is shown, so the 500 survives the resize.
  EXPECT_EQ(Column(0), 500);
  EXPECT_EQ(Column(1), 130);
  EXPECT_EQ(Column(2), 140);
}

// --- Closing.

using FormEventsCloseTest = StartedPluginTest;

TEST_F(FormEventsCloseTest, ClosingAModalShowingDoesNotShowTheHost) {
  // The modal showing returns once it closes; no host command is sent because nothing set the
  // flag.
  form().ShowModal();
  EXPECT_FALSE(form().Visible());
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_FALSE(form().ShowHostOnClose);
}

TEST_F(FormEventsCloseTest, AfterTheOpenConfigurationCommandClosingShowsTheHostOnce) {
  // The open configuration command hides the host window and shows this form.
  Search("`pref");
  ASSERT_EQ(commands(), std::vector<std::string>{"window.hide|"});
  ASSERT_TRUE(form().Visible());
  commands().clear();

  // This close shows the host exactly once and clears the flag.
  form().Close();
  EXPECT_FALSE(form().Visible());
  EXPECT_EQ(commands(), std::vector<std::string>{"window.show|"});
  EXPECT_FALSE(form().ShowHostOnClose);

  // The flag went with that close: a later showing gives no window back.
  commands().clear();
  // With the flag cleared, neither a modal nor a plain showing sends a command when it closes.
  form().ShowModal();
  form().Show();
  form().Close();
  EXPECT_EQ(commands(), std::vector<std::string>{});
}

TEST_F(FormEventsCloseTest, EveryCloseOfTheVisibleWindowWritesTheSettingsEvenUnchanged) {
  const std::string settings = folder.File("QuibVault_settings.cfg");
  ASSERT_EQ(SettingsFile(), "<missing>");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Deleting the settings file before each close proves that every close writes it, even with
    // nothing changed.
    std::filesystem::remove(StdFiles::NativePath(settings));
    form().Show();
    form().Close();
    EXPECT_NE(SettingsFile().find("Quib.Date.Format=12"), std::string::npos) << SettingsFile();
  }
  std::filesystem::remove(StdFiles::NativePath(settings));
  form().ShowModal();
  EXPECT_NE(SettingsFile(), "<missing>") << "the modal showing's close saves too";
}

TEST_F(FormEventsCloseTest, ClosingAHiddenWindowDoesNothing) {
  // The flag is kept because the close of a hidden window is ignored entirely.
  form().ShowHostOnClose = true;
  form().Close();
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_EQ(SettingsFile(), "<missing>");
  EXPECT_TRUE(form().ShowHostOnClose) << "kept for the close of the showing that set it";
}

TEST_F(FormEventsTest, WithoutAPluginFolderClosingSavesNothingAndStillHides) {
  ASSERT_EQ(Plugin().Folder(), "");
  form.Show();
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(sim.windowing.calls, (std::vector<std::string>{"Show", "Hide"}));
}

// --- The date preview: the stamp of the selected format at the clock's moment.

struct DateCase {
  const char* name;
  // A value of -1 stands for no selection, as the "NoneSelected" case shows.
  int index;
  const char* preview;  ///< at 2009-09-01 14:30:00 with the English regional settings
};

class DatePreviewTest : public FormEventsTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DatePreviewTest, ShowingAndChangingTheFormatPreviewTheStampInCaptionAndHint) {
  const DateCase& c = GetParam();
  form.cboDateFormat.ItemIndex = c.index;
  form.Show();
  EXPECT_EQ(form.lblDateExample.Caption, c.preview);
  EXPECT_EQ(form.lblDateExample.Hint, c.preview);

  // The change reads the clock again.
  form.cboDateFormat.ItemIndex = 0;
  // Changing to 0 first makes the later change a real one. The minute then moves to 45, so the
  // preview must read the clock again rather than reuse the value from showing.
  form.cboDateFormatChange();
  sim.clock.now.minute = 45;
  form.cboDateFormat.ItemIndex = c.index;
  form.cboDateFormatChange();
  std::string later = c.preview;
  // In every preview above, the first "30" is the minute, so this yields the expected later stamp.
  later.replace(later.find("30"), 2, "45");
  EXPECT_EQ(form.lblDateExample.Caption, later);
  EXPECT_EQ(form.lblDateExample.Hint, later);
}

INSTANTIATE_TEST_SUITE_P(
    FormEvents, DatePreviewTest,
    ::testing::Values(DateCase{"LongMonth12Hour", 0, "September 01, 2009 02:30 PM"},
                      DateCase{"ShortMonth", 1, "Sep 01, 2009 02:30 PM"},
                      DateCase{"DayFirst24Hour", 22, "01/09/09 14:30"},
                      // No format selected: the regional short date and long time.
                      DateCase{"NoneSelected", -1, "9/1/2009 2:30:00 PM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormEventsTest, ADateOnlyFormatPreviewsTheDate) {
  form.cboDateFormat.ItemIndex = 12;  // "dd/mm/yyyy"
  form.cboDateFormatChange();
  EXPECT_EQ(form.lblDateExample.Caption, "01/09/2009");
  EXPECT_EQ(form.lblDateExample.Hint, "01/09/2009");
}

// --- Browsing for the wave file.

constexpr unsigned kBrowseOptions = open_option::kHideReadOnly | open_option::kPathMustExist |
                                    open_option::kFileMustExist | open_option::kEnableSizing |
                                    open_option::kDontAddToRecent;

TEST_F(FormEventsTest, BrowsingAsksForAWaveFileStartingFromTheLastChoice) {
  form.Show();
  form.txtPlaySound.Text = "C:\\Typed\\first.wav";
  sim.dialogs.file_choices = {std::string("C:\\Sounds\\ding.wav")};
  form.cmdBrowse.Click();

  ASSERT_EQ(sim.dialogs.file_requests.size(), 1u);
  const OpenFileRequest& request = sim.dialogs.file_requests[0];
  EXPECT_EQ(request.title, "Browsing for a wav file... - QuibVault");
  EXPECT_EQ(request.filter, "Wav Sound Files (*.wav)|*.wav");
  EXPECT_EQ(request.default_ext, ".wav");
  EXPECT_EQ(request.options, kBrowseOptions);
  EXPECT_EQ(request.initial_dir, "");
  // The first browse offers no file name, even with text typed into the field.
  EXPECT_EQ(request.file_name, "") << "nothing chosen yet; the field's text is not used";

  EXPECT_EQ(form.txtPlaySound.Text, "C:\\Sounds\\ding.wav");
  EXPECT_EQ(form.ActiveControl, &form.txtPlaySound);
  // A choice only fills the field and focuses it.
  EXPECT_FALSE(form.chkPlaySound.Checked) << "choosing a sound does not switch it on";

  form.txtPlaySound.Text = "C:\\Typed\\other.wav";
  sim.dialogs.file_choices = {std::nullopt};
  form.cmdBrowse.Click();
  ASSERT_EQ(sim.dialogs.file_requests.size(), 2u);
  EXPECT_EQ(sim.dialogs.file_requests[1].file_name, "C:\\Sounds\\ding.wav");
}

TEST_F(FormEventsTest, CancellingTheBrowseChangesNothing) {
  form.Show();
  form.txtPlaySound.Text = "C:\\Sounds\\old.wav";
  form.chkPlaySound.Checked = true;
  sim.dialogs.file_choices = {std::nullopt};
  form.cmdBrowse.Click();
  EXPECT_EQ(sim.dialogs.file_requests.size(), 1u);
  EXPECT_EQ(form.txtPlaySound.Text, "C:\\Sounds\\old.wav");
  EXPECT_TRUE(form.chkPlaySound.Checked);
  EXPECT_EQ(form.ActiveControl, nullptr);
  // A cancel leaves focus unmoved and records no file name.
  EXPECT_EQ(form.ChooseSound.FileName, "");
}

// --- Previewing the wave file.

TEST_F(FormEventsTest, PreviewPlaysAnExistingWaveFileOnceAndFocusesItsField) {
  WriteFile(folder.File("ding.wav"), kWave);
  form.Show();
  form.txtPlaySound.Text = folder.File("ding.wav");
  form.cmdPreview.Click();
  ASSERT_EQ(sim.sound.played.size(), 1u);
  EXPECT_EQ(sim.sound.played[0].wave, kWave);
  // The bytes are played once, as read from the file, and not looped.
  EXPECT_FALSE(sim.sound.played[0].loop);
  EXPECT_EQ(form.ActiveControl, &form.txtPlaySound);
  EXPECT_FALSE(form.chkPlaySound.Checked) << "previewing does not switch the sound on";
}

TEST_F(FormEventsTest, PreviewWithoutAWaveFileSwitchesTheSoundOffAndPlaysNothing) {
  form.Show();
  // An empty path, a missing file and a folder all count as having no wave file.
  for (const std::string& path : {std::string(), folder.File("missing.wav"), folder.Path()}) {
    SCOPED_TRACE(path);
    form.chkPlaySound.Checked = true;
    form.txtPlaySound.Text = path;
    form.cmdPreview.Click();
    EXPECT_FALSE(form.chkPlaySound.Checked);
    EXPECT_TRUE(sim.sound.played.empty());
    EXPECT_EQ(form.ActiveControl, nullptr);
  }
}

// --- The hidden menu's shortcuts.

constexpr unsigned kDel = 46, kEsc = 27;

struct ShortcutCase {
  const char* name;
  unsigned shortcut;
  unsigned key;
  bool shift, ctrl, alt;
  bool matches;
};

class ShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

// A modifier the shortcut lacks, or one it needs but that is not held, prevents a match. A
// shortcut of 0 never matches, not even key 0.
TEST_P(ShortcutTest, MatchesOnlyItsKeyWithExactlyItsModifiers) {
  const ShortcutCase& c = GetParam();
  EXPECT_EQ(shortcut::Matches(c.shortcut, c.key, c.shift, c.ctrl, c.alt), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    FormEvents, ShortcutTest,
    ::testing::Values(ShortcutCase{"Del", kDel, kDel, false, false, false, true},
                      ShortcutCase{"DelWithShift", kDel, kDel, true, false, false, false},
                      ShortcutCase{"DelWithCtrl", kDel, kDel, false, true, false, false},
                      ShortcutCase{"ShiftDel", 8238, kDel, true, false, false, true},
                      ShortcutCase{"ShiftDelWithoutShift", 8238, kDel, false, false, false, false},
                      ShortcutCase{"ShiftDelWithCtrlToo", 8238, kDel, true, true, false, false},
                      ShortcutCase{"Esc", kEsc, kEsc, false, false, false, true},
                      ShortcutCase{"EscWithAlt", kEsc, kEsc, false, false, true, false},
                      ShortcutCase{"OtherKey", kEsc, kDel, false, false, false, false},
                      ShortcutCase{"NoShortcut", 0, 0, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormEventsTest, TheMenuCarriesTheShortcutsOfItsCommands) {
  EXPECT_EQ(form.mnuClearSelected.ShortCut, kDel);
  EXPECT_EQ(form.mnuFileClearAll.ShortCut, shortcut::kShift | kDel);
  EXPECT_EQ(form.mnuFileClearAll.ShortCut, 8238u);
  EXPECT_EQ(form.mnuFileClose.ShortCut, kEsc);
}

TEST_F(FormEventsTest, EscClosesTheVisibleWindow) {
  form.Show();
  form.mnuFileClose.OnClick();
  EXPECT_FALSE(form.Visible());
}

TEST_F(FormEventsTest, DelClearsTheSelectedRows) {
  // Selecting rows 1 and 3 of five checks that removal keeps the remaining rows in order, which is
  // r0, r2, r4.
  for (const char* text : {"r0", "r1", "r2", "r3", "r4"}) form.lvwClipboard.Add().Caption = text;
  form.lvwClipboard.SetSelected(1, true);
  form.lvwClipboard.SetSelected(3, true);
  form.Show();
  form.mnuClearSelected.OnClick();
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < form.lvwClipboard.Count(); ++i)
    texts.push_back(form.lvwClipboard.Item(i).Caption);
  EXPECT_EQ(texts, (std::vector<std::string>{"r0", "r2", "r4"}));
  // Clearing the selection asks no question and returns focus to the list.
  EXPECT_TRUE(sim.dialogs.shown.empty());
  EXPECT_EQ(form.ActiveControl, &form.lvwClipboard);
}

TEST_F(FormEventsTest, ShiftDelClearsEveryRowOnConfirmation) {
  for (const char* text : {"r0", "r1"}) form.lvwClipboard.Add().Caption = text;
  form.Show();
  // The queued yes answers the single confirmation, and only then is the list emptied.
  sim.dialogs.answers = {box::kIdYes};
  form.mnuFileClearAll.OnClick();
  ASSERT_EQ(sim.dialogs.shown.size(), 1u);
  EXPECT_EQ(sim.dialogs.shown[0].caption, "Clear all entries?");
  EXPECT_TRUE(form.lvwClipboard.Empty());
}

}  // namespace
}  // namespace quib::test
