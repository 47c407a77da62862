// The host's search.
#include "search/Search.h"

#include <limits>

#include "plugin/HostLink.h"
#include "plugin/Plugin.h"
#include "search/ResultState.h"
#include "ui/AdvConfigFormUnit.h"
#include "util/ScopedFlag.h"

namespace quib {
namespace {

// Texts match only when equal as a whole, so "help" opens the page but "help me" falls through to
// an ordinary search.
constexpr std::string_view kInformationTexts[] = {"`", "about", "help"};
constexpr std::string_view kOpenConfigurationTexts[] = {"`p", "`pref"};
constexpr std::string_view kClearAllText = "`c";
constexpr std::string_view kRecordingTexts[] = {"`t", "`start", "`stop"};

constexpr const char* kStatusText = "QuibVault Information and Command Center";
constexpr std::intptr_t kRichEditHeight = 270;

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::string_view (&texts)[N]) {
  for (std::string_view known : texts)
    if (text == known) return true;
  return false;
}

// The list's size_t count is capped to fit the host's 32-bit count: a list of 3000000000 entries
// reports 2147483647.
std::int32_t EntryCount(const TAdvConfigForm& form) {
  const std::size_t count = form.lvwClipboard.Count();
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(count < kMax ? count : kMax);
}

/// Re-joins the viewer chain; the announcement this brings records nothing.
void RejoinChain(TAdvConfigForm& form) {
  const ScopedFlag suppressed(form.SuppressCapture);
  form.ReRegisterMonitor();
}

void OpenConfiguration(TAdvConfigForm& form, const HostLink& host) {
  host.Send("window.hide");
  form.Show();
  form.ShowHostOnClose = true;
}

}  // namespace

// Every entry is a result whatever the search text: the host is told the capped entry count, with
// search_state back at 0 by the time it is notified.
void PublishResults(const TAdvConfigForm& form, const HostLink& host, ResultState& results) {
  results.search_state = 1;
  results.result_count = EntryCount(form);
  results.result_available = 1;
  results.search_state = 0;
  host.NotifySearch(results.result_count, results.search_state);
}

// Clears the count and availability and notifies the host with zero results and state 0.
void EndSearch(const HostLink& host, ResultState& results) {
  results.search_state = 0;
  results.result_count = 0;
  results.result_available = 0;
  host.NotifySearch(results.result_count, results.search_state);
}

// Lines end in CR LF. The recording line follows the buttons: a disabled Start means recording is
// on, a disabled Stop means it is off, and with both enabled no recording line is written.
std::string InformationPageText(const TAdvConfigForm& form) {
  constexpr const char* kEnd = "\r\n";
  std::string page;
  page += "QuibVault - " QUIB_VERSION " (Sept 25th, 2009) by ";
  page += kAuthorName;
  page += kEnd;
  page += kEnd;
  if (!form.cmdStart.Enabled)
    page += std::string(" QuibVault Recording = ON") + kEnd;
  else if (!form.cmdStop.Enabled)
    page += std::string(" QuibVault Recording = OFF") + kEnd;
  page += form.chkPlaySound.Checked ? " QuibVault Quib Sound = ON" : " QuibVault Quib Sound = OFF";
  page += kEnd;
  page += " Sound File = " + form.txtPlaySound.Text() + kEnd;
  page += form.chkCopyAndPaste.Checked ? " Quib Launch Action = Copy+Paste to Last Active Window"
                                       : " Quib Launch Action = Copy To Clipboard Only";
  page += kEnd;
  page += " Max Quibs = " + form.txtMaxNumberClips.Text() + kEnd;
  page += " Max Quib Length = " + form.txtMaxLengthClips.Text() + kEnd;
  page += " Total Quibs Saved = " + std::to_string(form.lvwClipboard.Count()) + kEnd + kEnd;
  page += std::string(" qv `  -- Currently viewing.") + kEnd;
  page += std::string(" qv `t -- Toggles recording all text that the clipboard receives.") + kEnd;
  page += std::string(" qv `p -- Opens up the gui of the configuration.") + kEnd;
  page += std::string(" qv `c -- Clears all QuibVault entries.") + kEnd;
  return page;
}

// The editor height and status text are sent both before and after the page is built, around the
// switch to rich edit mode.
void ShowInformationPage(const TAdvConfigForm& form, const HostLink& host) {
  host.SendNumber("window.richeditheight", kRichEditHeight);
  host.Send("statusbar", kStatusText);
  const std::string page = InformationPageText(form);
  host.SendNumber("window.richeditheight", kRichEditHeight);
  host.Send("window.richeditmode", page);
  host.Send("statusbar", kStatusText);
}

// Command texts act and publish nothing. The empty text and any other unrecognised text publish
// the whole list, the empty one first rejoining the viewer chain while recording.
void RunSearch(TAdvConfigForm& form, const HostLink& host, ResultState& results,
               std::string_view text) {
  if (text.empty()) {
    if (form.RecordingOn()) RejoinChain(form);
    PublishResults(form, host, results);
  } else if (IsOneOf(text, kInformationTexts)) {
    ShowInformationPage(form, host);
  } else if (IsOneOf(text, kOpenConfigurationTexts)) {
    OpenConfiguration(form, host);
  } else if (text == kClearAllText) {
    // Clearing goes through the form's own button, so it behaves as a click there would.
    form.cmdClearAll.Click();
  } else if (IsOneOf(text, kRecordingTexts)) {
    // Every recording text toggles: the available command is the one that applies.
    if (form.cmdStart.Enabled)
      form.cmdStart.Click();
    else
      form.cmdStop.Click();
  } else {
    PublishResults(form, host, results);
  }
}

}  // namespace quib
