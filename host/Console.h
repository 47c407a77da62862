// The host's console: what it says, and a reader thread handing the user's lines to the
// main thread, or answering the message box or window the plugin holds open meanwhile.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quib::host {

/// Writes a UTF-8 text to standard output at once, in the terminal's encoding: as Unicode at a
/// console, as UTF-8 to a pipe or a file.
void Say(std::string_view text);
/// The same on standard error.
void Complain(std::string_view text);

/// Lines from the user, handed to the main thread one at a time. While the plugin holds a
/// message box or the configuration window open (the main thread is then inside it), the
/// next line answers that instead.
class Console {
 public:
  struct Modal {
    HWND window = nullptr;
    bool is_box = false;
    std::vector<std::pair<std::string, int>> buttons;  // caption without '&', control id
  };

  /// at_terminal: a person types the lines, so each is prompted for.
  explicit Console(bool at_terminal);
  HANDLE line_ready() const { return line_ready_; }

  /// Starts reading standard input.
  void Start();
  /// The next line for the main thread (UTF-8); nullopt at the end of input.
  std::optional<std::optional<std::string>> Take();
  /// The main thread has done with its line.
  void Done();
  void SetModal(const Modal& modal);
  void ClearModal(HWND window);
  void Interrupt();

 private:
  void Read();
  /// The user's next line as UTF-8; nullopt at the end of input.
  std::optional<std::string> ReadLine();
  /// Called with the mutex held.
  void Answer(const std::string& line);

  HANDLE line_ready_;
  const bool at_terminal_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::optional<std::string>> lines_;
  bool busy_ = false;
  bool interrupted_ = false;
  bool first_line_ = true;
  Modal modal_;
};

}  // namespace quib::host
