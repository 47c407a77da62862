// Capture: what a clipboard change makes of the clip list, told as a user copying texts.
#include <fstream>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "capture/Capture.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

// Each test starts with recording on, a 1000-character length limit, a 100-entry count limit, the
// clock at 1 September 2009 and Edit.exe in the foreground, so a plain copy becomes an entry
// stamped "01/09/2009" from "Edit.exe".
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the recorded host commands first keeps reports left by an earlier test out of
    // reports().
    HostRecorder::Commands().clear();
    // The host link sends reports to HostRecorder's callback, which is where reports() reads them
    // from.
    host.Connect(7, &HostRecorder::Callback);
    form.txtMaxLengthClips.Text = "1000";
    form.txtMaxNumberClips.Text = "100";
    form.cboDateFormat.ItemIndex = 12;  // "dd/mm/yyyy"
    sim.clock.now = LocalTime{2009, 9, 1, 14, 30, 0, 0, 2};
    editor = sim.processes.AddWindow(42, "C:\\Tools\\Edit.exe");
    sim.processes.foreground = editor;
    // Recording is switched on last because, as StartingRecordingTakesTheTextAlreadyOnTheClipboard
    // shows, switching it on reads the clipboard, so the settings above must already be in place.
    form.SetRecordingState(true);
  }

  /// The texts of the list, oldest first.
  std::vector<std::string> Texts() const {
    // Captions are read from index 0 upward, and the tests treat index 0 as the oldest entry.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < form.lvwClipboard.Count(); ++i)
      texts.push_back(form.lvwClipboard.Item(i).Caption);
    return texts;
  }
  // The copy goes through the simulated clipboard as another program's change, so the form's
  // monitor gets a change notification as in real use.
  void Copy(const std::string& text) { sim.clipboard.CopyFromOtherProgram(text); }
  std::vector<std::string>& reports() { return HostRecorder::Commands(); }

  // Members are built in declaration order, so sim exists before desktop is taken from it, and
  // desktop and host exist before the form that receives them.
  TempFolder folder;
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form{desktop, host};
  WindowId editor;
};

// Two copies give two entries, oldest first. The newer one has image 0, the date in the chosen
// format and the executable name without its folder. After it is recorded, PendingText is emptied,
// LastRecordedText holds the text and nothing is reported.
TEST_F(CaptureTest, RecordsACopiedTextWithDateAndSource) {
  Copy("Hello");
  Copy("World");
  ASSERT_EQ(Texts(), (std::vector<std::string>{"Hello", "World"}));
  const TListItem& item = form.lvwClipboard.Item(1);
  EXPECT_EQ(item.ImageIndex, 0);
  EXPECT_EQ(item.SubItems, (std::vector<std::string>{"01/09/2009", "Edit.exe"}));
  EXPECT_EQ(form.LastRecordedText, "World");
  EXPECT_EQ(form.PendingText, "");
  EXPECT_FALSE(form.SuppressCapture);
  EXPECT_TRUE(reports().empty());
}

// The maximum as typed into the field, the length of an all-'x' text, and whether that text should
// be recorded.
struct LengthCase {
  const char* name;
  const char* max_length;
  std::size_t length;
  bool recorded;
};

class CaptureLengthTest : public CaptureTest, public ::testing::WithParamInterface<LengthCase> {};

// The limit applies to the whole text: a text over it is refused, not cut. A refused non-empty
// text stays in PendingText, which then differs from LastRecordedText.
TEST_P(CaptureLengthTest, AppliesTheMaximumLengthWhole) {
  form.txtMaxLengthClips.Text = GetParam().max_length;
  const std::string text(GetParam().length, 'x');
  Copy(text);
  EXPECT_EQ(form.lvwClipboard.Count(), GetParam().recorded ? 1u : 0u);
  // An empty text leaves nothing to keep pending, so only non-empty refusals are checked.
  if (!GetParam().recorded && !text.empty()) {
    EXPECT_NE(form.PendingText, "") << "the refused text stays pending";
    EXPECT_NE(form.PendingText, form.LastRecordedText);
  }
}

// "3.9" shows the field keeping only its digits: it acts as a limit of 39, so 39 characters pass
// and 40 do not. A limit of "0" refuses even one character, and an empty text is never recorded.
INSTANTIATE_TEST_SUITE_P(
    Lengths, CaptureLengthTest,
    ::testing::Values(LengthCase{"ExactlyTheMaximum", "1000", 1000, true},
                      LengthCase{"OneOver", "1000", 1001, false},
                      LengthCase{"FarOver", "1000", 5'000'000, false},
                      LengthCase{"MaximumZero", "0", 1, false},
                      LengthCase{"FieldKeepsOnlyDigits", "3.9", 39, true},
                      LengthCase{"FieldKeepsOnlyDigitsOneOver", "3.9", 40, false},
                      LengthCase{"EmptyText", "1000", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Even a refused million-character text is held only up to one past the limit, no more than 11
// characters for a limit of 10.
TEST_F(CaptureTest, AnOversizedTextIsNotCopiedWhole) {
  form.txtMaxLengthClips.Text = "10";
  Copy(std::string(1'000'000, 'y'));
  EXPECT_LE(form.PendingText.size(), 11u);
  EXPECT_TRUE(form.lvwClipboard.Empty());
}

// A change with no text neither records anything nor overwrites the text left pending by "too
// long", which is 8 characters against a limit of 2.
TEST_F(CaptureTest, ClipboardWithoutTextRecordsNothingAndKeepsThePendingText) {
  form.txtMaxLengthClips.Text = "2";
  Copy("too long");
  const std::string pending = form.PendingText;
  ASSERT_NE(pending, "");
  sim.clipboard.CopyNonText();
  EXPECT_EQ(form.PendingText, pending);
  EXPECT_TRUE(form.lvwClipboard.Empty());
}

// A text copied straight after itself is not recorded again, so its entry keeps the 1 September
// stamp although the clock has moved to the 2nd.
TEST_F(CaptureTest, TheSameTextTwiceIsRecordedOnceAndKeepsItsDate) {
  Copy("same");
  sim.clock.now.day = 2;
  Copy("same");
  ASSERT_EQ(Texts(), std::vector<std::string>{"same"});
  EXPECT_EQ(form.lvwClipboard.Item(0).SubItems[0], "01/09/2009");
}

// A text copied again after another one is moved, not duplicated: "T" leaves its old place and
// comes back newest, with the date and program of the later copy, 3 September and Writer.exe.
TEST_F(CaptureTest, ATextCopiedAgainMovesToTheNewestEndWithANewStamp) {
  Copy("T");
  Copy("U");
  sim.clock.now.day = 3;
  sim.processes.foreground = sim.processes.AddWindow(43, "C:\\Other\\Writer.exe");
  Copy("T");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"U", "T"}));
  EXPECT_EQ(form.lvwClipboard.Item(1).SubItems,
            (std::vector<std::string>{"03/09/2009", "Writer.exe"}));
}

// Entries added directly can hold the same text twice. A copy of "dup" removes only the first one,
// at index 0, and appends the new one, leaving the later "dup" in place.
TEST_F(CaptureTest, OnlyTheOldestOfSeveralEqualEntriesIsReplaced) {
  for (const char* text : {"dup", "a", "dup", "b"}) form.lvwClipboard.Add().Caption = text;
  Copy("dup");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "dup", "b", "dup"}));
}

// The repeat check compares against LastRecordedText, not the list. After the list is cleared or
// the entry deleted, copying that same text still records nothing until a different text has been
// recorded.
TEST_F(CaptureTest, TheLastRecordedTextStaysIgnoredAfterItsEntryIsGone) {
  Copy("kept in mind");
  form.lvwClipboard.Clear();
  Copy("kept in mind");
  EXPECT_TRUE(form.lvwClipboard.Empty());
  Copy("something else");
  EXPECT_EQ(Texts(), std::vector<std::string>{"something else"});
  form.lvwClipboard.Delete(0);
  Copy("something else");
  EXPECT_TRUE(form.lvwClipboard.Empty());
}

// How many entries are filled in first, the maximum count, whether the copy repeats "entry 5", and
// the count expected afterwards.
struct TrimCase {
  const char* name;
  std::size_t entries;
  const char* max_number;
  bool text_already_listed;
  std::size_t count_after;
};

class CaptureTrimTest : public CaptureTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(CaptureTrimTest, TrimsOneEntryPerRecordedText) {
  const TrimCase& c = GetParam();
  for (std::size_t i = 0; i < c.entries; ++i)
    form.lvwClipboard.Add().Caption = "entry " + std::to_string(i);
  form.txtMaxNumberClips.Text = c.max_number;
  // Copying "entry 5" moves an existing entry, so the list does not grow.
  Copy(c.text_already_listed ? "entry 5" : "new");
  EXPECT_EQ(form.lvwClipboard.Count(), c.count_after);
  if (c.count_after > 0) {
    EXPECT_EQ(Texts().back(), c.text_already_listed ? "entry 5" : "new");
  }
}

// At most one entry is trimmed per recorded text. A full list of 100 stays at 100 after a new
// text, a list of 150 stays at 150 instead of dropping to 100, and a maximum of 0 leaves the list
// empty because the new text itself is trimmed away.
INSTANTIATE_TEST_SUITE_P(
    Trims, CaptureTrimTest,
    ::testing::Values(TrimCase{"FullListDropsTheOldest", 100, "100", false, 100},
                      TrimCase{"ReplacingDeletesNothingMore", 100, "100", true, 100},
                      TrimCase{"FarOverDropsOnlyOne", 150, "100", false, 150},
                      TrimCase{"MaximumZeroKeepsItEmpty", 0, "0", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, AListOverItsMaximumLosesOneEntryPerRecordedText) {
  for (int i = 0; i < 150; ++i) form.lvwClipboard.Add().Caption = "entry " + std::to_string(i);
  // A new text adds one entry and the trim takes one: the count holds.
  Copy("new");
  EXPECT_EQ(form.lvwClipboard.Count(), 150u);
  // Texts already listed move to the newest end, so each recorded one shrinks the list.
  for (int i = 0; i < 49; ++i) Copy("entry " + std::to_string(149 - i));
  // Each of the 49 moves, entries 149 down to 101, adds nothing and trims one entry: 150 - 49 =
  // 101.
  EXPECT_EQ(form.lvwClipboard.Count(), 101u);
  Copy("entry 101");  // the last recorded text again: records nothing, trims nothing
  EXPECT_EQ(form.lvwClipboard.Count(), 101u);
  Copy("entry 100");
  // "entry 100" differs from the last recorded text, so it moves and trims once more, reaching the
  // maximum of 100.
  EXPECT_EQ(form.lvwClipboard.Count(), 100u);
}

TEST_F(CaptureTest, LimitsBeyondWhatTheDataFileHoldsAreCappedAtIt) {
  // Hand-edited settings: a text or a list the data file cannot hold would make the
  // shutdown save refuse the whole list.
  form.txtMaxLengthClips.Text = "70000";
  form.lvwClipboard.Add().Caption = "older";
  // A 65536-character text is refused although the field allows 70000, while 65535 characters
  // pass, so the length limit is capped between those two sizes.
  Copy(std::string(65536, 'x'));
  EXPECT_EQ(form.lvwClipboard.Count(), 1u);
  Copy(std::string(65535, 'y'));
  EXPECT_EQ(form.lvwClipboard.Count(), 2u);
  form.txtMaxNumberClips.Text = "1000000000";
  // The list is filled to kDataFileFieldMax entries. One more copy keeps the count at
  // kDataFileFieldMax with the new text newest, despite a maximum of a billion.
  for (std::size_t i = form.lvwClipboard.Count(); i < kDataFileFieldMax; ++i)
    form.lvwClipboard.Add().Caption = std::to_string(i);
  Copy("one more than fits");
  EXPECT_EQ(form.lvwClipboard.Count(), kDataFileFieldMax);
  EXPECT_EQ(std::as_const(form.lvwClipboard).Item(kDataFileFieldMax - 1).Caption, "one more than fits");
}

// The trim takes index 0, the oldest entry, so "entry 1" becomes first.
TEST_F(CaptureTest, AFullListLosesItsOldestEntry) {
  for (int i = 0; i < 100; ++i) form.lvwClipboard.Add().Caption = "entry " + std::to_string(i);
  Copy("new");
  EXPECT_EQ(form.lvwClipboard.Item(0).Caption, "entry 1");
}

// An empty count field fails to parse. The text is still recorded and the sound played, since both
// come before the trim. The error is then reported once through the host, and the capture flag is
// left clear.
TEST_F(CaptureTest, AnEmptyMaximumNumberRecordsButDoesNotTrimAndReports) {
  for (int i = 0; i < 3; ++i) form.lvwClipboard.Add().Caption = "entry " + std::to_string(i);
  const std::string wave = folder.File("chime.wav");
  std::ofstream(StdFiles::NativePath(wave), std::ios::binary) << "RIFF....WAVE";
  ASSERT_TRUE(form.WaveFile.Loadfile(wave));
  form.txtPlaySound.Text = wave;
  form.chkPlaySound.Checked = true;
  form.txtMaxNumberClips.Text = "";
  Copy("recorded anyway");
  EXPECT_EQ(form.lvwClipboard.Count(), 4u);
  EXPECT_EQ(sim.sound.played.size(), 1u) << "the sound comes before the failing trim";
  EXPECT_EQ(form.PendingText, "");
  EXPECT_EQ(reports(),
            std::vector<std::string>{"reporterror|'' is not a valid floating point value"});
  EXPECT_FALSE(form.SuppressCapture);
}

// An empty length field fails before anything is recorded: the text stays pending, the list is
// unchanged and one error is reported. Once the field is valid again, the next copy is recorded.
TEST_F(CaptureTest, AnEmptyMaximumLengthRecordsNothingAndReports) {
  form.lvwClipboard.Add().Caption = "older";  // no re-registration: one run, one report
  form.txtMaxLengthClips.Text = "";
  Copy("not recorded");
  EXPECT_EQ(Texts(), std::vector<std::string>{"older"});
  EXPECT_EQ(form.PendingText, "not recorded");
  EXPECT_EQ(reports(),
            std::vector<std::string>{"reporterror|'' is not a valid floating point value"});
  form.txtMaxLengthClips.Text = "1000";
  Copy("recorded now");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"older", "recorded now"}));
}

// With an empty list the change is read twice (the re-registration's run and the run that
// started it): the failure is still reported once.
class CaptureHeldTest : public CaptureTest, public ::testing::WithParamInterface<bool> {};

// With the parameter true the list starts with "older"; with false it starts empty, where the
// change is read twice. A locked clipboard records nothing and reports "Cannot open clipboard"
// once per change. After unlocking, the next copy is recorded with no further report.
TEST_P(CaptureHeldTest, AClipboardHeldByAnotherProgramIsReportedOnceAndTheNextChangeWorks) {
  std::vector<std::string> texts;
  if (GetParam()) texts.push_back(form.lvwClipboard.Add().Caption = "older");
  sim.clipboard.SetLockedByOtherProgram(true);
  Copy("locked");
  EXPECT_EQ(Texts(), texts);
  EXPECT_EQ(reports(), std::vector<std::string>{"reporterror|Cannot open clipboard"});
  Copy("locked again");
  EXPECT_EQ(reports().size(), 2u) << "one report per change";
  sim.clipboard.SetLockedByOtherProgram(false);
  Copy("free again");
  texts.push_back("free again");
  EXPECT_EQ(Texts(), texts);
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_FALSE(form.SuppressCapture);
}

// Each test name comes from the parameter: "WithEntries" or "Empty".
INSTANTIATE_TEST_SUITE_P(History, CaptureHeldTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithEntries" : "Empty";
                         });

// With recording off, neither an ordinary copy nor a change forwarded straight to the monitor's
// message window records anything.
TEST_F(CaptureTest, NothingIsRecordedWhileRecordingIsOff) {
  form.SetRecordingState(false);
  Copy("ignored");
  // A stale viewer may still pass a change on while the monitor is out of the chain.
  sim.clipboard.Forward(form.ClipboardMonitor().MessageWindow(), ChainMessage{});
  EXPECT_TRUE(form.lvwClipboard.Empty());
}

// A text carrying the exclude marker leaves the list, PendingText and LastRecordedText as they
// were. A later plain copy is recorded as usual.
TEST_F(CaptureTest, TextsMarkedByPasswordManagersAreSkipped) {
  form.PendingText = "before";
  sim.clipboard.CopyFromOtherProgram("s3cret", /*exclude_marker=*/true);
  EXPECT_TRUE(form.lvwClipboard.Empty());
  EXPECT_EQ(form.PendingText, "before");
  EXPECT_EQ(form.LastRecordedText, "");
  Copy("plain");
  EXPECT_EQ(Texts(), std::vector<std::string>{"plain"});
}

// The sound plays once per recorded text, without looping even when Wave_Loop is set, and carries
// the bytes of the loaded file.
TEST_F(CaptureTest, PlaysTheLoadedSoundOnceWhenItsFileExists) {
  const std::string wav = "RIFF....WAVEfmt ";
  const std::string path = folder.File("chime.wav");
  std::ofstream(StdFiles::NativePath(path), std::ios::binary) << wav;
  form.txtPlaySound.Text = path;
  form.chkPlaySound.Checked = true;
  ASSERT_TRUE(form.WaveFile.Loadfile(path));
  form.WaveFile.Wave_Loop = true;
  Copy("with sound");
  ASSERT_EQ(sim.sound.played.size(), 1u);
  EXPECT_FALSE(sim.sound.played[0].loop);
  EXPECT_EQ(sim.sound.played[0].wave, wav);
}

// When the sound file is gone, the box is unticked and nothing plays, but the text is still
// recorded.
TEST_F(CaptureTest, AMissingSoundFileUnticksTheBoxAndStillRecords) {
  form.txtPlaySound.Text = folder.File("gone.wav");
  form.chkPlaySound.Checked = true;
  Copy("quiet");
  EXPECT_EQ(Texts(), std::vector<std::string>{"quiet"});
  EXPECT_FALSE(form.chkPlaySound.Checked);
  EXPECT_TRUE(sim.sound.played.empty());
}

// A file that exists but was never loaded into WaveFile plays nothing, and the box stays ticked.
TEST_F(CaptureTest, AnExistingFileThatWasNeverLoadedPlaysNothing) {
  const std::string path = folder.File("unloaded.wav");
  std::ofstream(StdFiles::NativePath(path), std::ios::binary) << "RIFF";
  form.txtPlaySound.Text = path;
  form.chkPlaySound.Checked = true;
  Copy("nothing loaded");
  EXPECT_TRUE(sim.sound.played.empty());
  EXPECT_TRUE(form.chkPlaySound.Checked);
}

// With no foreground window, the source column reads "Unknown".
TEST_F(CaptureTest, UnknownSourceWhenTheLookupFindsNothing) {
  sim.processes.foreground = WindowId{};
  Copy("from nowhere");
  EXPECT_EQ(form.lvwClipboard.Item(0).SubItems[1], "Unknown");
}

// While SuppressCapture is set, a change that arrives is ignored, and the inner notification does
// not reset the flag.
TEST_F(CaptureTest, ANotificationDuringCaptureRecordsNothing) {
  form.SuppressCapture = true;
  Copy("busy");
  EXPECT_TRUE(form.lvwClipboard.Empty());
  EXPECT_TRUE(form.SuppressCapture) << "the flag stays as the outer run left it";
}

TEST_F(CaptureTest, ReRegistrationWithAnEmptyListIsBoundedAndRecordsOnce) {
  // Empty list, nothing pending, recording on: the change re-registers the monitor, whose
  // announcement records the text; the outer run then finds it already recorded.
  const int joins = sim.clipboard.set_viewer_calls();
  Copy("first");
  EXPECT_EQ(Texts(), std::vector<std::string>{"first"});
  // set_viewer_calls counts monitor registrations, so exactly one more means the change caused a
  // single re-registration.
  EXPECT_EQ(sim.clipboard.set_viewer_calls(), joins + 1) << "one re-registration, not a loop";
  EXPECT_EQ(form.PendingText, "first") << "the outer run stopped at the last recorded text";
}

// With an empty list, the re-registration's run and the outer run together give only one report.
// SuppressCapture is cleared afterwards, so the next copy is recorded.
TEST_F(CaptureTest, AFailureInsideTheReRegistrationIsReportedOnce) {
  form.txtMaxLengthClips.Text = "";
  Copy("x");
  EXPECT_EQ(reports(),
            std::vector<std::string>{"reporterror|'' is not a valid floating point value"});
  EXPECT_EQ(form.PendingText, "x");
  EXPECT_FALSE(form.SuppressCapture);
  form.txtMaxLengthClips.Text = "1000";
  Copy("y");
  EXPECT_EQ(Texts(), std::vector<std::string>{"y"});
}

// Switching recording on records the text already on the clipboard, even though it was copied
// while recording was off.
TEST_F(CaptureTest, StartingRecordingTakesTheTextAlreadyOnTheClipboard) {
  form.SetRecordingState(false);
  Copy("on the clipboard before");
  form.SetRecordingState(true);
  EXPECT_EQ(Texts(), std::vector<std::string>{"on the clipboard before"});
}

}  // namespace
}  // namespace quib::test
