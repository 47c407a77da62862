// The configuration window's own events: showing, resizing, closing, the date preview and
// the wave file's browse and preview.
#include "capture/DateStamp.h"
#include "store/SettingsFile.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib {
namespace {

/// Room the list keeps beside its first column (the vertical scroll bar and the borders).
constexpr int kColumnFitReserve = 20;

}  // namespace

void TAdvConfigForm::RunReported(const char* action, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    host_.ReportError(action);
  }
}

void TAdvConfigForm::SaveSettingsToPluginFolder() {
  if (const std::string folder = plugin_folder_; !folder.empty()) (void)SaveSettings(*this, folder);
}

void TAdvConfigForm::PreviewDate() {
  lblDateExample.Caption = MakeDateStamp(cboDateFormat.Text(), desktop_.clock);
  // The tooltip shows the whole text where the label cuts it short.
  lblDateExample.Hint = lblDateExample.Caption();
}

void TAdvConfigForm::FormShow() {
  RunReported("FormShow", [this] { PreviewDate(); });
}

void TAdvConfigForm::cboDateFormatChange() {
  RunReported("DateFormatChange", [this] { PreviewDate(); });
}

void TAdvConfigForm::SetClientSize(Size size) {
  ClientSize = size;
  lvwClipboard.Width = ClientBounds(*FindLayout("lvwClipboard"), size).width;
  FormResize();
}

void TAdvConfigForm::FormResize() {
  RunReported("ErrorFormResize", [this] {
    if (!Visible()) return;
    const int width = lvwClipboard.Width - lvwClipboard.ColumnWidth(1) -
                      lvwClipboard.ColumnWidth(2) - kColumnFitReserve;
    lvwClipboard.SetColumnWidth(0, width);
  });
}

void TAdvConfigForm::FormCloseQuery(bool& can_close) {
  can_close = true;
  // A failure is reported, and the window closes all the same.
  RunReported("FormClose", [this] {
    if (!Visible()) return;
    SaveSettingsToPluginFolder();
    if (ShowHostOnClose) {
      ShowHostOnClose = false;
      host_.Send("window.show");
    }
  });
}

void TAdvConfigForm::cmdBrowseClick() {
  RunReported("BrowseSoundClick", [this] {
    if (!ChooseSound.Execute(desktop_.dialogs, desktop_.windowing.Handle(*this))) return;
    txtPlaySound.Text = ChooseSound.FileName;
    FocusControl(txtPlaySound);
  });
}

void TAdvConfigForm::cmdPreviewClick() {
  if (!desktop_.files.FileExists(txtPlaySound.Text)) {
    chkPlaySound.Checked = false;
    return;
  }
  WaveFile.Loadfile(txtPlaySound.Text);
  WaveFile.Play();
  FocusControl(txtPlaySound);
}

}  // namespace quib
