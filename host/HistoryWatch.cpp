// The watch of the history's changes, for the capture pace benchmark.
#include "HistoryWatch.h"

#include <string>

#include "Console.h"
#include "HostEncoding.h"
#include "HostText.h"

namespace quib::host {
namespace {

// A search text that is no command: every entry is a result and nothing else happens (the
// empty text would also re-join the viewer chain).
constexpr char kWatchSearch[] = "*";

HistoryWatch* g_watch = nullptr;

}  // namespace

bool HistoryWatch::Start() {
  size_ = SearchWholeHistory();
  newest_ = size_ ? CaptionOfResult(0) : std::string();
  plugin_.Inform_SearchEnds();
  // Sent messages only: the chain's change notifications come that way.
  hook_.reset(SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterSentMessage, nullptr, GetCurrentThreadId()));
  if (!hook_.get()) {
    Complain("qvhost: cannot watch the clipboard changes (error " + std::to_string(GetLastError()) + ")\n");
    return false;
  }
  g_watch = this;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  Say("watch frequency=" + std::to_string(frequency.QuadPart) + " size=" + std::to_string(size_) + "\n");
  return true;
}

void HistoryWatch::Stop() {
  if (g_watch == this) g_watch = nullptr;
  hook_.reset();
}

LRESULT CALLBACK HistoryWatch::AfterSentMessage(int code, WPARAM wparam, LPARAM lparam) {
  if (g_watch && code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lparam)->message == WM_DRAWCLIPBOARD)
    g_watch->ClipboardChangeHandled();
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void HistoryWatch::ClipboardChangeHandled() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // NOTE: a search and one result per change, and a line when the history changed: tens
  // of microseconds on the plugin's thread, counted in what is measured.
  const std::size_t size = SearchWholeHistory();
  std::string newest = size ? CaptionOfResult(0) : std::string();
  plugin_.Inform_SearchEnds();
  if (size == size_ && newest == newest_) return;
  size_ = size;
  newest_ = std::move(newest);
  Say("watch " + std::to_string(now.QuadPart) + " " + std::to_string(size) + " " + FromAnsi(Visible(newest_)) + "\n");
}

std::size_t HistoryWatch::SearchWholeHistory() {
  plugin_.Inform_SearchEnds();
  notice_.notified = false;
  plugin_.Inform_SearchBegins(0, kWatchSearch, 1);
  return notice_.notified && notice_.count > 0 ? static_cast<std::size_t>(notice_.count) : 0;
}

std::string HistoryWatch::CaptionOfResult(std::int32_t number) {
  return fetch_.Fetch(number) ? fetch_.caption() : std::string();
}

void HistoryWatch::PrintHistory() {
  Stop();
  const std::size_t size = SearchWholeHistory();
  std::string lines = "history " + std::to_string(size) + ", oldest first\n";
  for (std::size_t i = size; i-- > 0;)
    lines += "entry " + FromAnsi(Visible(CaptionOfResult(static_cast<std::int32_t>(i)))) + "\n";
  plugin_.Inform_SearchEnds();
  Say(lines);
}

}  // namespace quib::host
