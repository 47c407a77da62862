// Result launch.
#include "search/Launch.h"

#include "capture/Capture.h"
#include "plugin/HostLink.h"
#include "search/ResultState.h"
#include "ui/AdvConfigFormUnit.h"
#include "util/ScopedFlag.h"

namespace quib {
namespace {

bool NewestIs(const TSmartListView& list, const std::string& text, const std::string& exact) {
  if (list.Empty()) return false;
  const TListItem& newest = list.Item(list.Count() - 1);
  return newest.Caption == text && newest.Exact == exact;
}

/// Puts text on the clipboard, with its exact text as the Unicode text. While recording, the
/// write is made with the monitor off; switching it on again announces the clipboard, and
/// capture takes the text from there.
void PutOnClipboard(TAdvConfigForm& form, const std::string& text, const std::string& exact) {
  if (!form.cmdStop.Enabled) {
    form.desktop().clipboard.SetTexts(text, exact);
    return;
  }
  // Recording is on: the monitor must not stay out of the chain, whatever SetText does.
  TvxClipboardMonitor& monitor = form.ClipboardMonitor();
  const ScopedFlag paused(monitor.Enabled(), [&monitor](bool on) { monitor.SetEnabled(on); },
                          false);
  form.desktop().clipboard.SetTexts(text, exact);
}

}  // namespace

void LaunchResult(TAdvConfigForm& form, const HostLink& host, ResultState& results,
                  std::int32_t row) {
  TSmartListView& list = form.lvwClipboard;
  if (row < 0 || static_cast<std::size_t>(row) >= list.Count()) return;

  const TListItem& launched = list.Item(static_cast<std::size_t>(row));
  results.launched_text = launched.Caption;
  const std::string& text = results.launched_text;
  const std::string exact = launched.Exact;

  // Set when the entry has left its row and only capture is left to bring it back.
  bool awaiting_capture = false;
  if (!NewestIs(list, text, exact)) {
    RowsUpdate update(list);
    if (form.cmdStart.Enabled) {
      // Added before the old row goes, so that a failed addition loses nothing.
      AddClipEntry(form, text, exact);
      list.Delete(static_cast<std::size_t>(row));
    } else {
      list.Delete(static_cast<std::size_t>(row));
      awaiting_capture = true;
    }
  }

  try {
    PutOnClipboard(form, text, exact);
  } catch (...) {
    if (awaiting_capture && !NewestIs(list, text, exact)) AddClipEntry(form, text, exact);
    throw;
  }
  // Capture skips a text equal to the one it recorded last, or one over the maximum
  // length; the entry is then added back here, so that a launch never loses one.
  if (awaiting_capture && !NewestIs(list, text, exact)) AddClipEntry(form, text, exact);

  if (form.chkCopyAndPaste.Checked) host.Send("PasteClipboardToLastActiveWindow");
}

}  // namespace quib
