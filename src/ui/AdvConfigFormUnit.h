// The configuration window object: the one holder of the plugin's run-time state. Its
// controls hold the settings, its list holds the clip list, and it owns the monitor, the
// wave player and the process finder for its whole life.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "capture/CPSAPIT.h"
#include "capture/icSwavC.h"
#include "capture/vxClipboardMonitor.h"
#include "platform/desktop.h"
#include "plugin/HostLink.h"
#include "platform/dialogs.h"
#include "ui/ButtonPaint.h"
#include "ui/ClipListView.h"
#include "ui/Controls.h"
#include "ui/LDEdit.h"
#include "ui/FormLayout.h"
#include "ui/UTBitBtnNew.h"

namespace quib {

class TAdvConfigForm {
 public:
  /// Creates the window hidden with every control at its value at creation; the monitor
  /// joins the clipboard viewer chain before this returns. plugin_folder is the plugin's
  /// zero-terminated folder buffer, which start-up fills later (it ends in a backslash); the
  /// settings are saved there, and nowhere while it is empty.
  TAdvConfigForm(Desktop& desktop, const HostLink& host, const char* plugin_folder = "");
  ~TAdvConfigForm();
  TAdvConfigForm(const TAdvConfigForm&) = delete;
  TAdvConfigForm& operator=(const TAdvConfigForm&) = delete;

  Desktop& desktop() const { return desktop_; }
  const HostLink& host() const { return host_; }

  std::string Caption = "QuibVault Configuration";
  /// The client area's size; the window reports each change through SetClientSize.
  Size ClientSize = kDesignClientSize;

  // The clip list and the owned components.
  TClipListView lvwClipboard;
  TvxClipboardMonitor& ClipboardMonitor() { return *monitor_; }
  const TvxClipboardMonitor& ClipboardMonitor() const { return *monitor_; }
  TicSwavC WaveFile;
  CPSAPIT ProcessFinder;

  // Controls.
  TGroupBox grpRecordText, grpOptions;
  TBitBtnNew cmdClearSelected, cmdClearAll, cmdStart, cmdStop, cmdBrowse, cmdPreview;
  TLabel lblMaxClips, lblMaxLength, lblDateFormat, lblDateExample;
  TLDEdit txtMaxNumberClips, txtMaxLengthClips;
  TCheckBox chkCopyAndPaste, chkPlaySound;
  TEdit txtPlaySound;
  TComboBox cboDateFormat;

  // Components without a place of their own: the wave file dialog and the hidden menu
  // whose items carry the window's shortcuts.
  TOpenDialog ChooseSound;
  TMenuItem mnuFile, mnuClearSelected, mnuFileClearAll, mnuFileClose;
  /// The menu's items that carry the window's shortcuts, in menu order.
  std::array<TMenuItem*, 3> ShortcutItems() { return {&mnuClearSelected, &mnuFileClearAll, &mnuFileClose}; }

  // Working fields.
  bool ShowHostOnClose = false;
  bool SuppressCapture = false;
  std::string PendingText;
  /// The exact text beside PendingText (empty when PendingText holds it whole).
  std::string PendingExact;
  std::string LastRecordedText;
  std::string LastRecordedExact;
  std::string SourceApplication;
  WindowId LastSourceWindow;

  /// Set while the monitor is switched off and on again to have it announce the clipboard.
  bool InReRegistration = false;
  /// How many failures capture has reported: the run that re-registers learns from it
  /// whether the announcement's run failed on the same change.
  unsigned CaptureFailures = 0;
  /// Switches the monitor off and on again; its announcement runs capture, nested.
  void ReRegisterMonitor();

  /// Recording is on while the start button is unavailable.
  bool RecordingOn() const { return !cmdStart.Enabled; }
  /// Sets the three members of the recording state together: the monitor first (its
  /// announcement runs while the buttons still show the old state), then the buttons.
  void SetRecordingState(bool on);

  /// Shows the window and returns when it has been closed.
  void ShowModal();
  /// Shows the window and returns at once.
  void Show();
  /// Brings the shown window to the front and activates it; a hidden one stays hidden.
  void BringToFront();
  /// Closes the window as the user does: FormCloseQuery, then the window hides.
  void Close();
  void Hide();
  bool Visible() const;

  /// The control last given the keyboard focus while the window was shown; null when none.
  const TControl* ActiveControl = nullptr;
  /// Gives control the keyboard focus; a hidden window's controls take none.
  void FocusControl(TControl& control);

  /// The window's client area now has this size: the controls follow their anchors and
  /// FormResize runs.
  void SetClientSize(Size size);

  // Handlers of the window's own events; each reports its failure to the host.
  void FormShow();
  void FormResize();
  /// Saves the settings and gives the host its window back; can_close stays true.
  void FormCloseQuery(bool& can_close);
  void cboDateFormatChange();
  void cmdBrowseClick();
  /// Not guarded: a failure goes to the platform's handling of failed event handlers.
  void cmdPreviewClick();

  // The recording and clearing commands behind the buttons. Each asks or tells the user
  // with a message box and reports its own failure to the host.
  void cmdStartClick();
  void cmdStopClick();
  void cmdClearSelectedClick();
  void cmdClearAllClick();

 private:
  void FormCreate();
  /// The date preview of FormShow and cboDateFormatChange.
  void PreviewDate();
  /// Starts (on) or stops recording on the user's word; action names the failure report.
  void SwitchRecording(bool on, const char* action);
  int ShowMessage(const std::string& text, const std::string& caption, unsigned flags);
  /// Runs a handler; a failure in it goes no further than a report to the host, as action.
  void RunReported(const char* action, const std::function<void()>& handler);
  /// Writes the settings into the plug-in folder; without a start-up there is none.
  void SaveSettingsToPluginFolder();

  Desktop& desktop_;
  const HostLink& host_;
  const char* plugin_folder_;
  std::unique_ptr<TvxClipboardMonitor> monitor_;
};

}  // namespace quib
