// The configuration window object as the holder of state: values at creation, the
// recording-state table and the owned monitor.
#include "TestSupport.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

// Members are built in declaration order, so sim exists before desktop is taken from it; each test
// gets a fresh simulated desktop and host link.
class FormTest : public ::testing::Test {
 protected:
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
};

// The two buttons start enabled and visible, matching neither row of the recording table below.
// RecordingOn still reports off while the monitor is already enabled.
TEST_F(FormTest, ControlsHoldTheirValuesAtCreation) {
  TAdvConfigForm form(desktop, host);
  EXPECT_TRUE(form.cmdStart.Enabled && form.cmdStart.Visible);
  EXPECT_TRUE(form.cmdStop.Enabled && form.cmdStop.Visible);
  EXPECT_FALSE(form.RecordingOn()) << "readers testing cmdStart take recording as off";
  EXPECT_TRUE(form.ClipboardMonitor().Enabled());
  EXPECT_EQ(form.txtMaxNumberClips.Text, "");
  EXPECT_EQ(form.txtMaxLengthClips.Text, "");
  EXPECT_EQ(form.txtMaxNumberClips.MaxLength, 4);
  for (const TLDEdit* field : {&form.txtMaxNumberClips, &form.txtMaxLengthClips}) {
    EXPECT_FALSE(field->TextAlphaUpper || field->TextAlphaLower || field->TextSymbol);
    EXPECT_TRUE(field->TextNumber);
    EXPECT_EQ(field->TextCustom, "");
  }
  EXPECT_FALSE(form.chkCopyAndPaste.Checked);
  EXPECT_FALSE(form.chkPlaySound.Checked);
  EXPECT_EQ(form.txtPlaySound.Text, "");
  // The date format list holds 24 entries and selects the first, whose text is checked on the next
  // line.
  EXPECT_EQ(form.cboDateFormat.Items.size(), 24u);
  EXPECT_EQ(form.cboDateFormat.ItemIndex, 0);
  EXPECT_EQ(form.cboDateFormat.Text(), "mmmm dd, yyyy hh:nn ampm");
  EXPECT_TRUE(form.lvwClipboard.Empty());
  EXPECT_EQ(form.lvwClipboard.Msg1, "The file \"%s\" does not exist!");
  EXPECT_EQ(form.lvwClipboard.Msg2, "The file \"%s\" is not a valid QuibVault data file!");
  EXPECT_FALSE(form.lvwClipboard.UseTempFile);
  EXPECT_FALSE(form.WaveFile.Wave_Loop);
  EXPECT_EQ(form.WaveFile.Wave_From, TwWave::icFile);
  EXPECT_EQ(form.WaveFile.Wave_Name, "");
  EXPECT_FALSE(form.ShowHostOnClose);
  EXPECT_FALSE(form.SuppressCapture);
  EXPECT_EQ(form.PendingText, "");
  EXPECT_EQ(form.LastRecordedText, "");
  EXPECT_EQ(form.SourceApplication, "");
  EXPECT_FALSE(form.LastSourceWindow);
  EXPECT_FALSE(form.Visible());
}

// With libraries_available false the load is still attempted once, and the constructor completes
// without throwing.
TEST_F(FormTest, CreationLoadsTheProcessFinderLibrariesAndIgnoresAFailure) {
  sim.processes.libraries_available = false;
  TAdvConfigForm form(desktop, host);
  EXPECT_EQ(sim.processes.load_libraries_calls, 1);
}

// The other viewer joins first, so the form's monitor is added ahead of it. A change reaching the
// other viewer therefore shows that the monitor passes it on down the chain.
TEST_F(FormTest, TheMonitorIsInTheChainFromCreationAndPassesChangesOn) {
  SimViewer other(sim.clipboard);
  other.Join();
  {
    TAdvConfigForm form(desktop, host);
    EXPECT_EQ(sim.clipboard.FirstViewer(), form.ClipboardMonitor().MessageWindow());
    const int before = other.changes();
    sim.clipboard.CopyFromOtherProgram("while the form lives");
    EXPECT_EQ(other.changes(), before + 1);
  }
  // Leaving the scope destroys the form, which must unlink its monitor so the earlier viewer heads
  // the chain again and still hears copies.
  EXPECT_EQ(sim.clipboard.FirstViewer(), other.window()) << "the form's monitor left with it";
  const int before = other.changes();
  sim.clipboard.CopyFromOtherProgram("after the form");
  EXPECT_EQ(other.changes(), before + 1);
}

// One row of the table: a recording flag and the button and monitor states it must produce.
struct RecordingCase {
  bool on;
  bool start_enabled, start_visible, stop_enabled, stop_visible, monitor;
};

class RecordingStateTest : public FormTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingStateTest, SetsButtonsAndMonitorTogether) {
  const RecordingCase& c = GetParam();
  TAdvConfigForm form(desktop, host);
  // Setting the opposite state first makes the second call a real change in both rows, rather than
  // one that might match whatever the form held already.
  form.SetRecordingState(!c.on);
  form.SetRecordingState(c.on);
  EXPECT_EQ(form.cmdStart.Enabled, c.start_enabled);
  EXPECT_EQ(form.cmdStart.Visible, c.start_visible);
  EXPECT_EQ(form.cmdStop.Enabled, c.stop_enabled);
  EXPECT_EQ(form.cmdStop.Visible, c.stop_visible);
  EXPECT_EQ(form.ClipboardMonitor().Enabled(), c.monitor);
  EXPECT_EQ(form.RecordingOn(), c.on);
}

// On disables and hides Start, enables and shows Stop and enables the monitor; Off is the exact
// reverse.
INSTANTIATE_TEST_SUITE_P(Table, RecordingStateTest,
                         ::testing::Values(RecordingCase{true, false, false, true, true, true},
                                           RecordingCase{false, true, true, false, false, false}),
                         [](const auto& info) { return info.param.on ? "On" : "Off"; });

TEST_F(FormTest, StartingRecordingAnnouncesWhileTheButtonsStillSayOff) {
  TAdvConfigForm form(desktop, host);
  form.SetRecordingState(false);
  bool start_enabled_during_announcement = false;
  // The handler runs while SetRecordingState(true) enables the monitor. Seeing cmdStart still
  // enabled there proves the monitor is switched before the buttons.
  form.ClipboardMonitor().OnChange = [&](TvxClipboardMonitor&) {
    start_enabled_during_announcement = form.cmdStart.Enabled;
  };
  form.SetRecordingState(true);
  EXPECT_TRUE(start_enabled_during_announcement);
}

// Click runs OnClick even when the button is hidden, so code may trigger the handler directly.
TEST_F(FormTest, ClickingFromCodeRunsTheHandlerShownOrNot) {
  TAdvConfigForm form(desktop, host);
  int clicks = 0;
  form.cmdClearAll.OnClick = [&] { ++clicks; };
  form.cmdClearAll.Visible = false;
  form.cmdClearAll.Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace quib::test
