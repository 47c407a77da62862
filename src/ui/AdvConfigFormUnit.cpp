// The configuration window object: controls at their values at creation, recording state.
#include "ui/AdvConfigFormUnit.h"

#include "capture/Capture.h"
#include "capture/DateStamp.h"
#include "ui/SystemCodes.h"
#include "util/ScopedFlag.h"

namespace quib {
namespace {

// Caps the field at four characters, enough for the 1-9999 range its label gives, and switches off
// upper-case letters, lower-case letters and symbols.
void SetUpDigitField(TLDEdit& edit, const char* hint) {
  edit.MaxLength = 4;
  edit.TextAlphaUpper = false;
  edit.TextAlphaLower = false;
  edit.TextSymbol = false;
  edit.Hint = hint;
}

// Appends a column to the list's Columns. Caption, minimum width and alignment are assigned before
// SetWidth, so SetWidth sees the minimum already in place.
void AddColumn(TClipListView& list, const char* caption, int width, int min_width,
               TListColumn::Align alignment) {
  TListColumn& column = list.Columns.emplace_back();
  column.Caption = caption;
  column.MinWidth = min_width;
  column.Alignment = alignment;
  column.SetWidth(width);
}

}  // namespace

// The list gets the desktop's file and dialog services, so its SaveToFile and LoadFromFile work.
// The sound and process helpers get theirs too.
TAdvConfigForm::TAdvConfigForm(Desktop& desktop, const HostLink& host, const char* plugin_folder)
    : lvwClipboard(desktop.files, desktop.dialogs),
      WaveFile(desktop.sound, desktop.files),
      ProcessFinder(desktop.processes),
      desktop_(desktop),
      host_(host),
      plugin_folder_(plugin_folder) {
  // Replaces the list's own default wording with the shared missing-file and invalid-file
  // messages. A failed load then shows that wording, with "%s" standing for the file name.
  lvwClipboard.Msg1 = kDataFileMissingMessage;
  lvwClipboard.Msg2 = kDataFileInvalidMessage;
  // With UseTempFile off, SaveToFile writes the data file in place, without the ".tmp" file and
  // ".bak" rotation.
  lvwClipboard.UseTempFile = false;
  lvwClipboard.Width = FindLayout("lvwClipboard")->bounds.width;
  // Each column has a starting width and a smaller minimum width. For example, the text column
  // starts at 330 with a minimum of 310.
  AddColumn(lvwClipboard, "Recorded Text", 330, 310, TListColumn::Align::Left);
  AddColumn(lvwClipboard, "Last Recorded Date", 130, 100, TListColumn::Align::Center);
  AddColumn(lvwClipboard, "Last Recorded From", 140, 100, TListColumn::Align::Center);

  grpRecordText.Caption = "Listing of your current quibs with additional information about them.";
  grpOptions.Caption = "Main Configuration";

  cmdClearSelected.Caption = "Clear Selected (&Del)";
  cmdClearSelected.Hint =
      "This clears the current quibs that is currently selected if any. (Shortcut Key: Del)";
  cmdClearAll.Caption = "Clear &All (Shift+Del)";
  cmdClearAll.Hint =
      "This clears all of the quibs that are recorded if you confirm to remove all. (Shortcut "
      "Key: Shift+Del)";
  cmdStart.Caption = "&Start Recording";
  cmdStart.Hint = "Press this to enable recording of all text that is sent to clipboard.";
  cmdStop.Caption = "&Stop Recording";
  cmdStop.Hint = "Press this to disable recording of all text that is sent to clipboard.";
  cmdStart.Glyph = TGlyph{"START", Size{24, 24}};
  cmdStop.Glyph = TGlyph{"STOP", Size{24, 24}};
  cmdBrowse.Glyph = TGlyph{"BROWSE", Size{16, 16}};
  cmdPreview.Glyph = TGlyph{"PREVIEW", Size{16, 16}};
  cmdBrowse.Hint = "Browse for a sound file (*.wav) to play on quib copy if enabled.";
  cmdPreview.Hint = "This will preview the current wav file that you have selected.";

  lblMaxClips.Caption = "Max number (1-9999):";
  lblMaxLength.Caption = "Max length (1-9999):";
  lblDateFormat.Caption = "Record Date Format:";
  lblDateExample.Hint = "This is the preview for the current quib date format.";

  SetUpDigitField(txtMaxNumberClips,
                  "Max number of quibs you want QuibVault to keep before discarding the oldest "
                  "one.");
  SetUpDigitField(txtMaxLengthClips, "Max length of Quibs that QuibVault will capture.");

  chkCopyAndPaste.Caption = "Copy && Paste to Last Active";
  chkCopyAndPaste.Hint =
      "If this is checked then QuibVault will copy and paste the quib to the last active "
      "window. If unchecked just copies the quib.";
  chkPlaySound.Caption = "Play sound on quib copy:";
  chkPlaySound.Hint =
      "If checked then it enables quib copy sound else no sound is played upon quib copy.";
  txtPlaySound.Hint = "Path and FileName of wav file to play.";
  txtPlaySound.AutoSelect = false;

  // The date format box offers every entry of kDateFormats, with the first one chosen.
  cboDateFormat.Items.assign(kDateFormats.begin(), kDateFormats.end());
  cboDateFormat.ItemIndex = 0;
  cboDateFormat.Hint =
      "This is the format of what the last recorded date will look like with a live preview "
      "to the right of this dropdown box.";

  ChooseSound.Title = "Browsing for a wav file... - QuibVault";
  ChooseSound.Filter = "Wav Sound Files (*.wav)|*.wav";
  ChooseSound.DefaultExt = ".wav";
  // The sound dialog accepts only an existing file in an existing folder. It also keeps the chosen
  // file out of the recent list.
  ChooseSound.Options = open_option::kHideReadOnly | open_option::kPathMustExist |
                        open_option::kFileMustExist | open_option::kEnableSizing |
                        open_option::kDontAddToRecent;

  mnuFile.Caption = "&File";
  // Each menu item clicks its matching button, so a shortcut key and a button press take the same
  // path.
  mnuClearSelected = {"Clear &Selected", key::kDelete, [this] { cmdClearSelected.Click(); }};
  mnuFileClearAll = {"Clear &All", shortcut::kShift | key::kDelete, [this] { cmdClearAll.Click(); }};
  mnuFileClose = {"&Close", key::kEscape, [this] { Close(); }};

  // Joins the chain now; OnChange is not assigned yet, so the announcement only passes on.
  monitor_ = std::make_unique<TvxClipboardMonitor>(desktop.chain);
  // The handler is assigned only after the monitor has joined the chain. Each later change then
  // reaches ClipboardMonitorChange with this form.
  monitor_->OnChange = [this](TvxClipboardMonitor&) { ClipboardMonitorChange(*this); };

  cmdStart.OnClick = [this] { cmdStartClick(); };
  cmdStop.OnClick = [this] { cmdStopClick(); };
  cmdClearSelected.OnClick = [this] { cmdClearSelectedClick(); };
  cmdClearAll.OnClick = [this] { cmdClearAllClick(); };
  cmdBrowse.OnClick = [this] { cmdBrowseClick(); };
  cmdPreview.OnClick = [this] { cmdPreviewClick(); };
  cboDateFormat.OnChange = [this] { cboDateFormatChange(); };

  // Runs last, once every control and handler above has been set.
  FormCreate();
}

// A failure while releasing the window is caught here, because an exception must not leave a
// destructor.
TAdvConfigForm::~TAdvConfigForm() {
  try {
    desktop_.windowing.Release(*this);
  } catch (...) {
    // Nothing can be reported from a destructor; the window goes with the process.
  }
}

// The result of loading the libraries is discarded, so creation goes on whatever LoadLibraries
// reports.
void TAdvConfigForm::FormCreate() { (void)ProcessFinder.LoadLibraries(); }

// Turns the monitor on or off, then swaps the buttons. With on true, Start is disabled and hidden
// and Stop is enabled and shown; with on false it is the reverse.
void TAdvConfigForm::SetRecordingState(bool on) {
  monitor_->SetEnabled(on);
  TButton& now_off = on ? cmdStart : cmdStop;
  TButton& now_on = on ? cmdStop : cmdStart;
  now_off.Enabled = false;
  now_on.Enabled = true;
  now_off.Visible = false;
  now_on.Visible = true;
}

// InReRegistration is held by a ScopedFlag for this scope while the monitor is turned off and back
// on. Code reached during the toggle can check the flag.
void TAdvConfigForm::ReRegisterMonitor() {
  const ScopedFlag held(InReRegistration);
  monitor_->SetEnabled(false);
  monitor_->SetEnabled(true);
}

// These window operations pass the form to the desktop's windowing service.
void TAdvConfigForm::ShowModal() { desktop_.windowing.ShowModal(*this); }
void TAdvConfigForm::Show() { desktop_.windowing.Show(*this); }
void TAdvConfigForm::BringToFront() { desktop_.windowing.BringToFront(*this); }
void TAdvConfigForm::Hide() { desktop_.windowing.Hide(*this); }
bool TAdvConfigForm::Visible() const { return desktop_.windowing.IsVisible(*this); }

// FormCloseQuery may set can_close to false to refuse. A close that goes ahead only hides the
// window; it does not destroy the form.
void TAdvConfigForm::Close() {
  bool can_close = true;
  FormCloseQuery(can_close);
  if (can_close) Hide();
}

// Does nothing while the window is hidden. Otherwise it records the control as active, and asks
// for focus only when the control has a view.
void TAdvConfigForm::FocusControl(TControl& control) {
  if (!Visible()) return;
  ActiveControl = &control;
  if (control.view) control.view->Focus(control);
}

}  // namespace quib
