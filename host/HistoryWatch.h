// qvhost --watch: a line with the performance counter whenever a clipboard change the plugin
// handled altered the history's size or its newest entry, and the whole history at the end
// (bench/capture_pace.sh reads both).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "HostSearch.h"
#include "platform/win32/Win32Handles.h"

namespace quib::host {

class HistoryWatch {
 public:
  /// notice is the one the host's search notification fills.
  HistoryWatch(const PluginExports& plugin, SearchNotice& notice) : plugin_(plugin), notice_(notice), fetch_(plugin) {}
  ~HistoryWatch() { Stop(); }
  HistoryWatch(const HistoryWatch&) = delete;
  HistoryWatch& operator=(const HistoryWatch&) = delete;

  /// Notes the history as it is and prints the counter's frequency; from now on, a line at
  /// every change. False (and a word on standard error) when changes cannot be watched.
  bool Start();
  /// Prints the whole history, oldest first; no lines follow it.
  void PrintHistory();

 private:
  static LRESULT CALLBACK AfterSentMessage(int code, WPARAM wparam, LPARAM lparam);
  void ClipboardChangeHandled();
  void Stop();
  /// Publishes every entry as a result, newest first; returns their number.
  std::size_t SearchWholeHistory();
  std::string CaptionOfResult(std::int32_t number);

  const PluginExports& plugin_;
  SearchNotice& notice_;
  ResultFetcher fetch_;
  win32::WindowsHook hook_;
  std::size_t size_ = 0;
  std::string newest_;
};

}  // namespace quib::host
