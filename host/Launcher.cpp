// The launcher's loop and commands over the loaded plugin.
#include "Launcher.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "CopyingProgram.h"
#include "HostEncoding.h"
#include "HostText.h"
#include "MessagePump.h"
#include "platform/win32/ConfigWindowClass.h"

namespace quib::host {
namespace {

constexpr std::int32_t kHostData = 0x51564854;  // any non-zero word

// The plugin's string values that DescriptiveValues asks for, in this order; PrintValues prints
// them in the same order, and Load takes the alias from "aliasstr".
const char* const kKeys[] = {"displayname",      "versionstring",   "releasedatestring",
                             "author",           "updateurl",       "homepageurl",
                             "shortdescription", "longdescription", "advconfigstring",
                             "readmestring",     "iconfilename",    "regexstr",
                             "regexfilterstr",   "keywordstr",      "scorestr",
                             "aliasstr"};

const char kHelp[] =
    "Type as in the launcher's search box:\n"
    "  qv              the whole history, newest first\n"
    "  qv WORDS        the entries whose text holds every word\n"
    "  qv `            the plugin's page: its state and its commands (`t, `p, `c)\n"
    "  NUMBER          launch that result: its text goes back on the clipboard\n"
    "The host's own commands:\n"
    "  :copy TEXT      another program copies TEXT to the clipboard\n"
    "  :config         the launcher's configuration request (the window, modally)\n"
    "  :size           how many quibs the history holds\n"
    "  :about          the plugin's descriptive values (its name, version, alias, ...)\n"
    "  :help           this text\n"
    "  :quit           shut the plugin down (so is the end of input, and Ctrl+C)\n";

// The plugin's callbacks, the window hook and the console handler are plain functions with no
// context of their own, so they reach the single launcher through this pointer; the constructor
// refuses a second launcher.
Launcher* g_launcher = nullptr;

// A null command becomes the empty name; the first argument is ignored, and the callback always
// answers 0.
std::int32_t __cdecl OnHostCommand(std::int32_t, const char* command, const char* value) {
  const std::string name = command ? command : "";
  // The rich edit height comes as a number in the pointer's place.
  const std::string text = name == "window.richeditheight" || !value ? std::string() : value;
  g_launcher->HostCommand(name, text);
  return 0;
}

// Search and HistorySize read notice_ right after Inform_SearchBegins, so this notification is
// expected to come during that call.
std::int32_t __cdecl OnSearchNotify(std::int32_t, std::int32_t count, std::int32_t) {
  g_launcher->SearchNotified(count);
  return 0;
}

// For HCBT_ACTIVATE and HCBT_DESTROYWND, wparam is the window being activated or destroyed; Run
// installs this hook on the main thread, so it also sees the boxes the plugin opens inside its
// calls.
LRESULT CALLBACK WindowHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) g_launcher->WindowOpened(reinterpret_cast<HWND>(wparam));
  if (code == HCBT_DESTROYWND) g_launcher->WindowClosed(reinterpret_cast<HWND>(wparam));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The system calls this on a thread of its own; returning TRUE keeps it from ending the process,
// leaving the stop to Interrupt.
BOOL WINAPI OnConsoleBreak(DWORD) {
  g_launcher->Interrupt();
  return TRUE;
}

/// The window's text as UTF-8.
std::string WindowTitle(HWND window) {
  // Titles longer than 255 characters come back cut.
  wchar_t title[256] = {};
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  return Utf8(title);
}

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// A window counts as ours when its owning process is this one, whatever its thread.
bool Ours(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

}  // namespace

Launcher::Launcher(const Setup& setup) : setup_(setup), console_(setup.at_terminal) {
  if (g_launcher) throw std::logic_error("one launcher at a time");
  g_launcher = this;
}

// The watch refers to the plugin's exports and holds a hook, so it goes before the plugin is
// unloaded.
Launcher::~Launcher() {
  watch_.reset();
  plugin_.reset();
  g_launcher = nullptr;
}

bool Launcher::Load(const std::string& folder, bool print_values) {
  // The plugin is given its own path in the code page, as every text of its interface.
  std::string ansi_folder;
  if (!ToAnsiWhole(folder, ansi_folder)) {
    Complain("qvhost: the plugin folder's path \"" + folder + "\" has characters the ANSI code page lacks\n");
    return false;
  }
  dll_ = ansi_folder;
  // A separator is added only when the folder lacks one; an empty folder leaves "QuibVault.dll"
  // relative to the current directory.
  if (!dll_.empty() && dll_.back() != '\\' && dll_.back() != '/') dll_ += '\\';
  dll_ += "QuibVault.dll";
  char full[MAX_PATH] = {};
  if (GetFullPathNameA(dll_.c_str(), MAX_PATH, full, nullptr)) dll_ = full;
  Say("qvhost: loading " + FromAnsi(dll_) + "\n");
  try {
    // A failure to load throws runtime_error; its text is treated as the code page's and converted
    // for the console.
    plugin_.emplace(dll_);
  } catch (const std::runtime_error& error) {
    Complain("qvhost: " + FromAnsi(error.what()) + "\n");
    return false;
  }
  if (!plugin_->missing().empty()) {
    for (const std::string& name : plugin_->missing()) Complain("qvhost: the plugin does not export " + name + "\n");
    // Nothing was started, so there is nothing to shut down: unload without calling in.
    plugin_.reset();
    return false;
  }
  Say("DoInit: " + std::to_string(Plugin().DoInit(dll_.c_str(), kHostData, 0, 0, 0, &OnHostCommand)) + "\n");
  // Should several keys be "aliasstr", the last non-empty one wins; an empty or unknown alias
  // leaves alias_ as it was.
  const Values values = DescriptiveValues();
  for (const auto& [key, value] : values)
    if (key == "aliasstr" && value && !value->empty()) alias_ = *value;
  if (print_values) PrintValues(values);
  // The search notification is registered only after DoInit, before any search is begun.
  Plugin().SetStrVal("notifysearchcallback", reinterpret_cast<void*>(&OnSearchNotify));
  const std::int32_t supported = Plugin().SupportCheck("vorpapi", 0);
  Say("SupportCheck(\"vorpapi\"): " + std::to_string(supported) + "\n");
  // Loading succeeds only when the plugin answers exactly 1.
  return supported == 1;
}

Launcher::Values Launcher::DescriptiveValues() {
  Values values;
  for (const char* key : kKeys) {
    char value[4096] = {};
    // A value the plugin refuses becomes nullopt, which PrintValues shows as "(unknown)".
    if (Plugin().GetStrVal(key, value, sizeof value))
      values.emplace_back(key, value);
    else
      values.emplace_back(key, std::nullopt);
  }
  return values;
}

void Launcher::PrintValues(const Values& values) {
  std::string lines;
  for (const auto& [key, value] : values)
    lines += key + ": " + (value ? "\"" + FromAnsi(*value) + "\"" : "(unknown)") + "\n";
  Say(lines);
}

void Launcher::ShutDown() {
  // shut_down_ makes repeated calls do nothing, so Run, RecordFor and the end of input can all
  // reach it.
  if (shut_down_ || !plugin_) return;
  shut_down_ = true;
  // The watch prints the history while the plugin still runs, then the open search is ended before
  // DoShutDown.
  if (watch_) {
    watch_->PrintHistory();
    watch_.reset();
  }
  Plugin().Inform_SearchEnds();
  Say("DoShutDown: " + std::to_string(Plugin().DoShutDown()) + "\n");
  plugin_.reset();
}

void Launcher::Watch() {
  // The watch shares notice_ with the launcher, so its searches overwrite what the launcher's last
  // search noted.
  watch_.emplace(Plugin(), notice_);
  if (!watch_->Start()) watch_.reset();
}

void Launcher::RecordFor(std::uint32_t seconds) {
  Say("running for " + std::to_string(seconds) + " s\n");
  // RunSeconds caps --run at 4294967 seconds, so this product fits in 32 bits.
  RunFor(seconds * 1000);
  ShutDown();
}

void Launcher::Run() {
  SetWindowsHookExA(WH_CBT, &WindowHook, nullptr, GetCurrentThreadId());
  SetConsoleCtrlHandler(&OnConsoleBreak, TRUE);
  if (setup_.at_terminal) Say("Type " + FromAnsi(alias_) + " to search your history, :help for more.\n");
  console_.Start();
  const HANDLE ready = console_.line_ready();
  while (!quit_) {
    // Wakes either when the console signals a line or when any message arrives; messages are
    // pumped in both cases, so the plugin's windows keep running while the user types.
    const DWORD woke = MsgWaitForMultipleObjects(1, &ready, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      // An empty outer optional means no line is waiting; an empty inner one means the input has
      // ended.
      while (auto line = console_.Take()) {
        if (!*line) {
          quit_ = true;
          break;
        }
        Handle(**line);
        // On :quit the loop leaves without Done, so no further line is handed over.
        if (quit_) break;
        console_.Done();
      }
    }
    PumpPending();
  }
  ShutDown();
}

void Launcher::Handle(const std::string& raw) {
  // raw is the user's UTF-8; the plugin is given the code page's text.
  const std::string line = Trim(raw);
  // The window the user was in before turning to the host: where a paste goes.
  if (HWND foreground = GetForegroundWindow(); foreground && !Ours(foreground)) last_active_ = foreground;
  if (line.empty()) return;
  // When the lines come from a pipe or a file, each is echoed so the output shows what was
  // answered.
  if (!setup_.at_terminal) Say("> " + line + "\n");
  const auto [word, rest] = SplitFirstWord(line);
  if (line[0] == ':') {
    if (word == ":quit") {
      quit_ = true;
    } else if (word == ":help") {
      Say(kHelp);
    } else if (word == ":copy") {
      Copy(rest);
    } else if (word == ":config") {
      Say("[configuration request]\n");
      Plugin().DoAdvConfig();
      Say("[configuration window closed]\n");
    } else if (word == ":size") {
      const std::size_t size = HistorySize();
      Say("The history holds " + std::to_string(size) + (size == 1 ? " quib.\n" : " quibs.\n"));
    } else if (word == ":about") {
      PrintValues(DescriptiveValues());
    } else {
      Say("Unknown command " + word + "; :help lists them.\n");
    }
  } else if (Lower(word) == Lower(FromAnsi(alias_))) {
    Search(ToAnsi(rest));
  } else if (const std::optional<int> number = Number(line)) {
    Launch(*number);
  } else {
    Say("Type " + FromAnsi(alias_) + " to search your history, or :help.\n");
  }
  // The plugin's callbacks during the command may have asked for a search or a paste; they are run
  // only now, after the plugin's call has returned.
  RunPending();
}

void Launcher::RunPending() {
  // A loop, because a search run here can set yet another search. Example: "qv foo" splits into
  // "qv" and "foo" and searches "foo"; a text not starting with the alias is dropped.
  while (pending_search_) {
    const std::string search = *std::exchange(pending_search_, std::nullopt);
    const auto [word, rest] = SplitFirstWord(search);
    // The value came from the plugin in the code page, so it is compared with alias_ unconverted.
    if (Lower(word) == Lower(alias_)) Search(rest);
  }
  if (paste_pending_) {
    paste_pending_ = false;
    PasteIntoLastActive();
  }
}

void Launcher::Search(const std::string& text) {
  // text, the captions and the details are the code page's; they are shown converted.
  Plugin().Inform_SearchEnds();  // the previous search's results go
  notice_.notified = false;
  results_.clear();
  Plugin().Inform_SearchBegins(0, text.c_str(), 1);
  // Results are fetched only when the plugin notified; otherwise the plugin answered with a page
  // or a command, and results_ stays empty.
  if (!notice_.notified) return;  // a page or a command, not a result set
  ResultFetcher fetch(Plugin());
  // Results the plugin refuses are skipped, so the numbers kept can have gaps; Launch looks them
  // up by number, not by position.
  for (std::int32_t i = 0; i < notice_.count; ++i)
    if (fetch.Fetch(i)) results_.push_back(Result{i, fetch.caption(), fetch.details(), fetch.icon(), fetch.row()});
  // Like a launcher, the host narrows the results to the captions holding every word.
  std::vector<const Result*> shown;
  // shown points into results_, which is not changed again before the printing.
  for (const Result& result : results_)
    if (HoldsEveryWord(result.caption, text)) shown.push_back(&result);
  // Example: 3 of 5 results holding every word prints "3 results of 5, newest first".
  Say(std::to_string(shown.size()) + (shown.size() == 1 ? " result" : " results") +
      (shown.size() == results_.size() ? "" : " of " + std::to_string(results_.size())) + ", newest first\n");
  for (const Result* result : shown) {
    const bool link = Lower(result->icon).find("url.ico") != std::string::npos;
    Say("  " + std::to_string(result->number) + "  " + FromAnsi(Visible(result->caption)) + "  (" +
        FromAnsi(result->details) + ")" + (link ? "  [link icon]" : "") + "\n");
  }
}

void Launcher::Launch(int number) {
  const auto found = std::find_if(results_.begin(), results_.end(), [&](const Result& r) { return r.number == number; });
  if (found == results_.end()) {
    Say("No result " + std::to_string(number) + "; search first (" + FromAnsi(alias_) + ").\n");
    return;
  }
  Say("Launching " + std::to_string(number) + ": " + FromAnsi(Visible(found->caption)) + "\n");
  // The plugin is given the row it reported for the result; the pump then delivers what the launch
  // posted.
  if (!Plugin().Allow_ProcessTrigger(0, 0, 0, 1, 1, 0, 0, found->row)) Say("The plugin did not launch it.\n");
  PumpPending();
}

void Launcher::Copy(const std::string& text) {
  if (!CopyInAnotherProgram(text)) {
    Say("Could not start another program to copy.\n");
    return;
  }
  Say("Another program copied \"" + Visible(text) + "\".\n");
}

// Uses an empty search and restores the notified flag, but it clears results_, so a number typed
// after :size needs a new search.
std::size_t Launcher::HistorySize() {
  const bool was_notified = notice_.notified;
  Plugin().Inform_SearchEnds();
  notice_.notified = false;
  Plugin().Inform_SearchBegins(0, "", 1);
  const std::size_t size = notice_.notified ? static_cast<std::size_t>(Plugin().Ask_HowManyItemResultsAreReady()) : 0;
  Plugin().Inform_SearchEnds();
  notice_.notified = was_notified;
  results_.clear();
  return size;
}

void Launcher::PasteIntoLastActive() {
  // The window noted may have closed since; then the paste is not attempted.
  if (!last_active_ || !IsWindow(last_active_)) {
    Say("[paste: no other window was active; the text is on the clipboard]\n");
    return;
  }
  // Foreground is given to the window, and messages are pumped briefly so the switch takes effect
  // before the keys go; the keys are Ctrl down, V down, V up, Ctrl up.
  SetForegroundWindow(last_active_);
  RunFor(150);
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
  RunFor(150);
  Say("[pasted with Ctrl+V into \"" + WindowTitle(last_active_) + "\"]\n");
}

void Launcher::HostCommand(const std::string& command, const std::string& value) {
  // The height comes as a number in the pointer's place, which OnHostCommand already emptied, so
  // nothing is shown.
  if (command == "window.richeditheight") return;
  // value is the code page's text.
  if (command == "statusbar") {
    Say("[status] " + FromAnsi(value) + "\n");
  } else if (command == "window.richeditmode") {
    Say("[page]\n" + FromAnsi(PageLines(value)));
  } else if (command == "setsearch") {
    Say("[search set to \"" + FromAnsi(value) + "\"]\n");
    // Kept for RunPending rather than searched at once, since the plugin is still inside the call
    // that sent this.
    pending_search_ = value;
  } else if (command == "window.hide") {
    Say("[host window hidden]\n");
  } else if (command == "window.show") {
    Say("[host window shown]\n");
  } else if (command == "PasteClipboardToLastActiveWindow") {
    // The paste likewise waits until the plugin's call returns.
    paste_pending_ = true;
  } else if (command == "reporterror") {
    Say("[error] " + FromAnsi(value) + "\n");
  } else {
    Say("[" + FromAnsi(command) + "] " + FromAnsi(value) + "\n");
  }
}

void Launcher::WindowOpened(HWND window) {
  if (!Ours(window)) return;
  const std::string window_class = ClassName(window);
  Console::Modal modal;
  modal.window = window;
  // "#32770" is the system's dialog class, used by message boxes. Buttons with text are collected
  // in child order, their accelerator marks removed and their control ids kept for answering; the
  // static texts are joined as the message.
  if (window_class == "#32770") {
    modal.is_box = true;
    std::string text;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string child_class = ClassName(child);
      const std::string child_text = WindowTitle(child);
      if (child_class == "Button" && !child_text.empty())
        modal.buttons.emplace_back(WithoutAccelerator(child_text), GetDlgCtrlID(child));
      else if (child_class == "Static" && !child_text.empty())
        text += child_text;
    }
    std::string buttons;
    for (const auto& [caption, id] : modal.buttons) buttons += " [" + caption + "]";
    Say("[message box] " + WindowTitle(window) + ": " + text + buttons + "\n");
    console_.SetModal(modal);
  } else if (window_class == win32::kConfigWindowClass && setup_.no_screen) {
    Say("[configuration window open on a display nobody sees: press Enter to close it]\n");
    console_.SetModal(modal);
  }
}

}  // namespace quib::host
