// The plugin as a launcher uses it: started, asked for its descriptive values, searched under
// its alias, its results listed and launched, what it asks of the host shown, shut down at
// the end so that the history is saved. Clipboard changes reach it while the host waits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Console.h"
#include "HistoryWatch.h"
#include "HostSearch.h"
#include "PluginLibrary.h"

namespace quib::host {

class Launcher {
 public:
  struct Setup {
    /// A person types at a terminal: prompts and the hint, and no echo of the lines.
    bool at_terminal = false;
    /// Windows the plugin opens are on a display nobody sees: the console answers them.
    bool no_screen = false;
  };

  /// One launcher at a time: the plugin's callbacks and the hooks reach it.
  explicit Launcher(const Setup& setup);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  /// Loads QuibVault.dll from folder and starts it; print_values prints its descriptive
  /// values too. False when it could not be loaded or started, or is not the plugin.
  bool Load(const std::string& folder, bool print_values);
  /// From now on, notes when a clipboard change altered the history (--watch).
  void Watch();
  /// Lets the plugin record for a while, then shuts it down.
  void RecordFor(std::uint32_t seconds);
  /// The session: the user's lines until :quit or the end of input, then the shutdown.
  void Run();
  void ShutDown();

  // What the plugin's callbacks and the hooks report, on the main thread.
  void HostCommand(const std::string& command, const std::string& value);
  void SearchNotified(std::int32_t count) { notice_ = SearchNotice{true, count}; }
  /// Mirrors a message box or the configuration window the plugin opened.
  void WindowOpened(HWND window);
  void WindowClosed(HWND window) { console_.ClearModal(window); }
  void Interrupt() { console_.Interrupt(); }

 private:
  // The plugin's texts (results, values, the alias, a search it sets) are kept in its code
  // page and converted only to be shown; the user's lines are UTF-8.
  struct Result {
    int number = 0;
    std::string caption, details, icon;
    std::int32_t row = 0;
  };

  const PluginExports& Plugin() const { return plugin_->exports(); }
  using Values = std::vector<std::pair<std::string, std::optional<std::string>>>;
  /// The descriptive values by key; nullopt where the plugin has none.
  Values DescriptiveValues();
  static void PrintValues(const Values& values);
  void Handle(const std::string& line);
  /// Searches for text, in the code page, as the launcher hands it on.
  void Search(const std::string& text);
  void Launch(int number);
  /// Another program copies text (UTF-8) exactly.
  void Copy(const std::string& text);
  std::size_t HistorySize();
  void PasteIntoLastActive();
  void RunPending();

  const Setup setup_;
  Console console_;
  std::optional<PluginLibrary> plugin_;
  std::optional<HistoryWatch> watch_;
  std::string dll_;
  std::string alias_ = "qv";
  std::vector<Result> results_;  // the plugin's whole result set of the last search
  SearchNotice notice_;
  std::optional<std::string> pending_search_;
  bool paste_pending_ = false;
  HWND last_active_ = nullptr;
  bool quit_ = false;
  bool shut_down_ = false;
};

}  // namespace quib::host
