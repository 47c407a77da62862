// The configuration window's own events: showing, resizing, closing, the date preview and
// the wave file's browse and preview.
#include "capture/DateStamp.h"
#include "plugin/Plugin.h"
#include "store/SettingsFile.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib {
namespace {

/// Room the list keeps beside its first column (the vertical scroll bar and the borders).
constexpr int kColumnFitReserve = 20;

}  // namespace

void TAdvConfigForm::PreviewDate() {
  lblDateExample.Caption = MakeDateStamp(cboDateFormat.Text(), desktop_.clock);
  // The tooltip shows the whole text where the label cuts it short.
  lblDateExample.Hint = lblDateExample.Caption();
}

void TAdvConfigForm::FormShow() {
  try {
    PreviewDate();
  } catch (...) {
    host_.ReportError("FormShow");
  }
}

void TAdvConfigForm::cboDateFormatChange() {
  try {
    PreviewDate();
  } catch (...) {
    host_.ReportError("DateFormatChange");
  }
}

void TAdvConfigForm::SetClientSize(Size size) {
  ClientSize = size;
  lvwClipboard.Width = ClientBounds(*FindLayout("lvwClipboard"), size).width;
  FormResize();
}

void TAdvConfigForm::FormResize() {
  try {
    if (!Visible()) return;
    const int width = lvwClipboard.Width - lvwClipboard.ColumnWidth(1) -
                      lvwClipboard.ColumnWidth(2) - kColumnFitReserve;
    lvwClipboard.SetColumnWidth(0, width);
  } catch (...) {
    host_.ReportError("ErrorFormResize");
  }
}

void TAdvConfigForm::FormCloseQuery(bool& can_close) {
  can_close = true;
  try {
    if (!Visible()) return;
    if (const std::string folder = Plugin().Folder(); !folder.empty())
      (void)SaveSettings(*this, folder);
    if (ShowHostOnClose) {
      ShowHostOnClose = false;
      host_.Send("window.show");
    }
  } catch (...) {
    // The window closes all the same.
    host_.ReportError("FormClose");
  }
}

void TAdvConfigForm::cmdBrowseClick() {
  try {
    if (!ChooseSound.Execute(desktop_.dialogs, desktop_.windowing.Handle(*this))) return;
    txtPlaySound.Text = ChooseSound.FileName;
    FocusControl(txtPlaySound);
  } catch (...) {
    host_.ReportError("BrowseSoundClick");
  }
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
