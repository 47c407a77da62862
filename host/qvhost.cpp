// qvhost: the reference host, a console launcher. Loads QuibVault.dll from a plugin folder
// and uses it as a launcher does: searches under its alias, lists the results newest first,
// launches one, shows what the plugin asks of the host, and shuts it down at the end so
// that the history is saved. Clipboard changes are recorded while it waits for input.
//
//   qvhost PLUGIN_DIR                 a session: lines from the terminal or standard input
//   qvhost PLUGIN_DIR --run SECONDS   lets the plugin record for a while, then shuts down
//   qvhost PLUGIN_DIR ... --watch     also prints the performance counter whenever a change
//                                     the plugin handled altered the history's size or its
//                                     newest entry, and the whole history (oldest first)
//                                     before the shutdown
//   qvhost --copy TEXT                another program that copies TEXT to the clipboard
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostText.h"

namespace {

namespace host = quib::host;

using HostCallback = std::int32_t(__cdecl*)(std::int32_t, const char*, const char*);
using NotifyCallback = std::int32_t(__cdecl*)(std::int32_t, std::int32_t, std::int32_t);
using DoInitFn = std::int32_t(__cdecl*)(const char*, std::int32_t, std::intptr_t, std::intptr_t,
                                        std::intptr_t, HostCallback);
using NoArgFn = std::int32_t(__cdecl*)();
using GetStrValFn = std::int32_t(__cdecl*)(const char*, char*, std::int32_t);
using SetStrValFn = std::int32_t(__cdecl*)(const char*, void*);
using SupportCheckFn = std::int32_t(__cdecl*)(const char*, std::int32_t);
using SearchBeginsFn = std::int32_t(__cdecl*)(std::intptr_t, const char*, std::int32_t);
using ItemResultFn = std::int32_t(__cdecl*)(std::int32_t, char*, char*, char*, char*, std::int32_t*,
                                            std::int32_t, std::int32_t*, std::intptr_t, std::int32_t*);
using ProcessTriggerFn = std::int32_t(__cdecl*)(std::intptr_t, std::intptr_t, std::intptr_t, std::int32_t,
                                                std::int32_t, std::intptr_t, std::intptr_t, std::int32_t);

constexpr std::int32_t kHostData = 0x51564854;  // any non-zero word
constexpr std::int32_t kResultBufferSize = 4096;
constexpr char kConfigWindowClass[] = "QuibVaultConfiguration";
// A search text that is no command: every entry is a result and nothing else happens (the
// empty text would also re-join the viewer chain).
constexpr char kWatchSearch[] = "*";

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
    "  :help           this text\n"
    "  :quit           shut the plugin down (so is the end of input, and Ctrl+C)\n";

void Say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) std::fprintf(stderr, "qvhost: the plugin does not export %s\n", name);
  return entry;
}

/// Delivers this thread's messages (the plugin's clipboard notifications among them).
void PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void RunFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPending();
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

std::string WindowTitle(HWND window) {
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool Ours(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

// ---- another program's copy ----

/// qvhost --copy TEXT: puts TEXT on the clipboard and stays a while, as the owner of what it
/// copied must (X programs read it from the owner).
int CopyAsAnotherProgram(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) return 1;
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
  if (!open) {
    GlobalFree(memory);
    std::fprintf(stderr, "qvhost: the clipboard is held by another program\n");
    return 1;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) {
    GlobalFree(memory);
    return 1;
  }
  RunFor(3000);
  return 0;
}

// ---- the console ----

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

  Console() : line_ready_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
  HANDLE line_ready() const { return line_ready_; }
  bool interactive() const { return interactive_; }

  void Start() {
    interactive_ = _isatty(_fileno(stdin)) != 0;
    reader_ = std::thread([this] { Read(); });
    reader_.detach();  // a blocked read of the terminal cannot be interrupted
  }

  /// The next line for the main thread; nullopt at the end of input.
  std::optional<std::optional<std::string>> Take() {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return std::nullopt;
    auto line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }
  /// The main thread has done with its line.
  void Done() {
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
  void SetModal(const Modal& modal) {
    {
      std::lock_guard lock(mutex_);
      modal_ = modal;
    }
    changed_.notify_all();
  }
  void ClearModal(HWND window) {
    std::lock_guard lock(mutex_);
    if (modal_.window == window) modal_ = Modal{};
  }
  void Interrupt() {
    {
      std::lock_guard lock(mutex_);
      interrupted_ = true;
      lines_.push_back(std::nullopt);
    }
    SetEvent(line_ready_);
  }

 private:
  void Read() {
    std::string line;
    for (;;) {
      // NOTE: the next line is read only once the last one has been handled: a console
      // that is reading keeps its own idea of where the input line is, which output
      // written meanwhile would disturb.
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_ || modal_.window || interrupted_; });
        if (interrupted_) return;
        if (interactive_) Say(modal_.window ? (modal_.is_box ? "answer> " : "(Enter closes it) ") : "qvhost> ");
      }
      const bool got = static_cast<bool>(std::getline(std::cin, line));
      if (got && !line.empty() && line.back() == '\r') line.pop_back();
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !busy_ || modal_.window || interrupted_; });
      if (interrupted_) return;
      if (modal_.window) {
        Answer(got ? line : std::string());
        continue;
      }
      busy_ = true;
      if (got)
        lines_.push_back(line);
      else
        lines_.push_back(std::nullopt);
      SetEvent(line_ready_);
      if (!got) return;
    }
  }
  /// Called with the mutex held.
  void Answer(const std::string& line) {
    if (!modal_.is_box) {
      PostMessageA(modal_.window, WM_CLOSE, 0, 0);
      modal_ = Modal{};
      return;
    }
    const std::string wanted = host::Lower(host::Trim(line));
    for (const auto& [caption, id] : modal_.buttons) {
      const std::string name = host::Lower(caption);
      if (wanted.empty() ? false : name == wanted || name.substr(0, 1) == wanted) {
        std::printf("[%s pressed]\n", caption.c_str());
        std::fflush(stdout);
        PostMessageA(modal_.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        modal_ = Modal{};
        return;
      }
    }
    std::string names;
    for (const auto& [caption, id] : modal_.buttons) names += (names.empty() ? "" : ", ") + caption;
    Say("Answer with one of: " + names + "\n");
  }

  HANDLE line_ready_;
  bool interactive_ = false;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::optional<std::string>> lines_;
  bool busy_ = false;
  bool interrupted_ = false;
  Modal modal_;
};

Console g_console;

// ---- the plugin as a launcher sees it ----

struct Result {
  int number = 0;
  std::string caption, details, icon;
  std::int32_t row = 0;
};

class Launcher {
 public:
  bool Load(const std::string& folder);
  void Run();
  void ShutDown();

  // Host callback and search notification, on the main thread.
  void HostCommand(const std::string& command, const std::string& value);
  void SearchNotified(std::int32_t count) {
    notified_ = true;
    notified_count_ = count;
  }

  /// Mirrors a message box or the configuration window the plugin opened.
  void WindowOpened(HWND window);
  bool no_screen = false;

  /// From now on, notes when a clipboard change altered the history (--watch).
  void Watch();
  /// Called after every clipboard change the plugin's window handled.
  void ClipboardChangeHandled();

 private:
  void Handle(const std::string& line);
  void Search(const std::string& text);
  void Launch(int number);
  void CopyInAnotherProgram(const std::string& text);
  std::size_t HistorySize();
  void PasteIntoLastActive();
  void RunPending();
  std::size_t SearchWholeHistory();
  std::string CaptionOfResult(std::int32_t number);
  void PrintHistory();

  bool watching_ = false;
  std::size_t watched_size_ = 0;
  std::string watched_newest_;
  std::vector<char> watch_details_, watch_caption_, watch_group_, watch_icon_;

  HMODULE module_ = nullptr;
  std::string dll_;
  std::string alias_ = "qv";
  NoArgFn do_shut_down_ = nullptr, search_ends_ = nullptr, do_adv_config_ = nullptr, how_many_ = nullptr;
  SearchBeginsFn search_begins_ = nullptr;
  ItemResultFn item_result_ = nullptr;
  ProcessTriggerFn process_trigger_ = nullptr;
  std::vector<Result> results_;  // the plugin's whole result set of the last search
  bool notified_ = false;
  std::int32_t notified_count_ = 0;
  std::optional<std::string> pending_search_;
  bool paste_pending_ = false;
  HWND last_active_ = nullptr;
  bool quit_ = false;
  bool shut_down_ = false;
};

Launcher g_launcher;

std::int32_t __cdecl OnHostCommand(std::int32_t, const char* command, const char* value) {
  const std::string name = command ? command : "";
  // The rich edit height comes as a number in the pointer's place.
  const std::string text = name == "window.richeditheight" || !value ? std::string() : value;
  g_launcher.HostCommand(name, text);
  return 0;
}

std::int32_t __cdecl OnSearchNotify(std::int32_t, std::int32_t count, std::int32_t) {
  g_launcher.SearchNotified(count);
  return 0;
}

LRESULT CALLBACK WindowHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) g_launcher.WindowOpened(reinterpret_cast<HWND>(wparam));
  if (code == HCBT_DESTROYWND) g_console.ClearModal(reinterpret_cast<HWND>(wparam));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK AfterSentMessage(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lparam)->message == WM_DRAWCLIPBOARD)
    g_launcher.ClipboardChangeHandled();
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL WINAPI OnConsoleBreak(DWORD) {
  g_console.Interrupt();
  return TRUE;
}

bool Launcher::Load(const std::string& folder) {
  dll_ = folder;
  if (!dll_.empty() && dll_.back() != '\\' && dll_.back() != '/') dll_ += '\\';
  dll_ += "QuibVault.dll";
  char full[MAX_PATH] = {};
  if (GetFullPathNameA(dll_.c_str(), MAX_PATH, full, nullptr)) dll_ = full;
  Say("qvhost: loading " + dll_ + "\n");
  module_ = LoadLibraryA(dll_.c_str());
  if (!module_) {
    std::fprintf(stderr, "qvhost: cannot load %s (error %lu)\n", dll_.c_str(), GetLastError());
    return false;
  }
  const auto do_init = Entry<DoInitFn>(module_, "_PluginFunc_DoInit");
  const auto get_str_val = Entry<GetStrValFn>(module_, "_PluginFunc_GetStrVal");
  const auto set_str_val = Entry<SetStrValFn>(module_, "_PluginFunc_SetStrVal");
  const auto support_check = Entry<SupportCheckFn>(module_, "_PluginFunc_SupportCheck");
  do_shut_down_ = Entry<NoArgFn>(module_, "_PluginFunc_DoShutDown");
  search_ends_ = Entry<NoArgFn>(module_, "_PluginFunc_Inform_SearchEnds");
  do_adv_config_ = Entry<NoArgFn>(module_, "_PluginFunc_DoAdvConfig");
  how_many_ = Entry<NoArgFn>(module_, "_PluginFunc_Ask_HowManyItemResultsAreReady");
  search_begins_ = Entry<SearchBeginsFn>(module_, "_PluginFunc_Inform_SearchBegins");
  item_result_ = Entry<ItemResultFn>(module_, "_PluginFunc_Request_ItemResultByIndex");
  process_trigger_ = Entry<ProcessTriggerFn>(module_, "_PluginFunc_Allow_ProcessTrigger");
  if (!do_init || !get_str_val || !set_str_val || !support_check || !do_shut_down_ || !search_ends_ ||
      !do_adv_config_ || !how_many_ || !search_begins_ || !item_result_ || !process_trigger_) {
    // Nothing was started, so there is nothing to shut down: unload without calling in.
    FreeLibrary(module_);
    module_ = nullptr;
    return false;
  }

  std::printf("DoInit: %d\n", do_init(dll_.c_str(), kHostData, 0, 0, 0, &OnHostCommand));
  for (const char* key : kKeys) {
    char value[4096] = {};
    if (get_str_val(key, value, sizeof value))
      std::printf("%s: \"%s\"\n", key, value);
    else
      std::printf("%s: (unknown)\n", key);
    if (std::string(key) == "aliasstr" && value[0]) alias_ = value;
  }
  set_str_val("notifysearchcallback", reinterpret_cast<void*>(&OnSearchNotify));
  const std::int32_t supported = support_check("vorpapi", 0);
  std::printf("SupportCheck(\"vorpapi\"): %d\n", supported);
  std::fflush(stdout);
  return supported == 1;
}

void Launcher::ShutDown() {
  if (shut_down_ || !module_) return;
  shut_down_ = true;
  if (watching_) PrintHistory();
  search_ends_();
  std::printf("DoShutDown: %d\n", do_shut_down_());
  std::fflush(stdout);
  FreeLibrary(module_);
}

void Launcher::Run() {
  SetWindowsHookExA(WH_CBT, &WindowHook, nullptr, GetCurrentThreadId());
  SetConsoleCtrlHandler(&OnConsoleBreak, TRUE);
  if (_isatty(_fileno(stdin))) Say(std::string("Type ") + alias_ + " to search your history, :help for more.\n");
  g_console.Start();
  const HANDLE ready = g_console.line_ready();
  while (!quit_) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &ready, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      while (auto line = g_console.Take()) {
        if (!*line) {
          quit_ = true;
          break;
        }
        Handle(**line);
        if (quit_) break;
        g_console.Done();
      }
    }
    PumpPending();
  }
  ShutDown();
}

void Launcher::Handle(const std::string& raw) {
  const std::string line = host::Trim(raw);
  // The window the user was in before turning to the host: where a paste goes.
  if (HWND foreground = GetForegroundWindow(); foreground && !Ours(foreground)) last_active_ = foreground;
  if (line.empty()) return;
  if (!g_console.interactive()) Say("> " + line + "\n");
  const auto [word, rest] = host::SplitFirstWord(line);
  if (line[0] == ':') {
    if (word == ":quit") {
      quit_ = true;
    } else if (word == ":help") {
      Say(kHelp);
    } else if (word == ":copy") {
      CopyInAnotherProgram(rest);
    } else if (word == ":config") {
      Say("[configuration request]\n");
      do_adv_config_();
      Say("[configuration window closed]\n");
    } else if (word == ":size") {
      const std::size_t size = HistorySize();
      Say("The history holds " + std::to_string(size) + (size == 1 ? " quib.\n" : " quibs.\n"));
    } else {
      Say("Unknown command " + word + "; :help lists them.\n");
    }
  } else if (host::Lower(word) == host::Lower(alias_)) {
    Search(rest);
  } else if (const std::optional<int> number = host::Number(line)) {
    Launch(*number);
  } else {
    Say("Type " + alias_ + " to search your history, or :help.\n");
  }
  RunPending();
}

void Launcher::RunPending() {
  while (pending_search_) {
    const std::string search = *std::exchange(pending_search_, std::nullopt);
    const auto [word, rest] = host::SplitFirstWord(search);
    if (host::Lower(word) == host::Lower(alias_)) Search(rest);
  }
  if (paste_pending_) {
    paste_pending_ = false;
    PasteIntoLastActive();
  }
}

void Launcher::Search(const std::string& text) {
  search_ends_();  // the previous search's results go
  notified_ = false;
  results_.clear();
  search_begins_(0, text.c_str(), 1);
  if (!notified_) return;  // a page or a command, not a result set
  for (std::int32_t i = 0; i < notified_count_; ++i) {
    std::vector<char> details(kResultBufferSize), caption(kResultBufferSize), group(kResultBufferSize),
        icon(kResultBufferSize);
    std::int32_t row = -1, kind = 0, flags = 0;
    if (!item_result_(i, details.data(), caption.data(), group.data(), icon.data(), &row, kResultBufferSize,
                      &kind, 0, &flags))
      continue;
    results_.push_back(Result{i, caption.data(), details.data(), icon.data(), row});
  }
  // Like a launcher, the host narrows the results to the captions holding every word.
  std::vector<const Result*> shown;
  for (const Result& result : results_)
    if (host::HoldsEveryWord(result.caption, text)) shown.push_back(&result);
  Say(std::to_string(shown.size()) + (shown.size() == 1 ? " result" : " results") +
      (shown.size() == results_.size() ? "" : " of " + std::to_string(results_.size())) + ", newest first\n");
  for (const Result* result : shown) {
    const bool link = host::Lower(result->icon).find("url.ico") != std::string::npos;
    Say("  " + std::to_string(result->number) + "  " + host::Visible(result->caption) + "  (" + result->details + ")" +
        (link ? "  [link icon]" : "") + "\n");
  }
}

void Launcher::Launch(int number) {
  const auto found = std::find_if(results_.begin(), results_.end(), [&](const Result& r) { return r.number == number; });
  if (found == results_.end()) {
    Say("No result " + std::to_string(number) + "; search first (" + alias_ + ").\n");
    return;
  }
  Say("Launching " + std::to_string(number) + ": " + host::Visible(found->caption) + "\n");
  if (!process_trigger_(0, 0, 0, 1, 1, 0, 0, found->row)) Say("The plugin did not launch it.\n");
  PumpPending();
}

void Launcher::CopyInAnotherProgram(const std::string& text) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" --copy \"" + host::QuoteArgument(text) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    Say("Could not start another program to copy.\n");
    return;
  }
  CloseHandle(process.hThread);
  // The copy reaches the plugin on this thread: pump while the other program copies.
  RunFor(600);
  CloseHandle(process.hProcess);
  Say("Another program copied \"" + host::Visible(text) + "\".\n");
}

std::size_t Launcher::HistorySize() {
  const bool was_notified = notified_;
  search_ends_();
  notified_ = false;
  search_begins_(0, "", 1);
  const std::size_t size = notified_ ? static_cast<std::size_t>(how_many_()) : 0;
  search_ends_();
  notified_ = was_notified;
  results_.clear();
  return size;
}

void Launcher::Watch() {
  watch_details_.assign(kResultBufferSize, 0);
  watch_caption_.assign(kResultBufferSize, 0);
  watch_group_.assign(kResultBufferSize, 0);
  watch_icon_.assign(kResultBufferSize, 0);
  watched_size_ = SearchWholeHistory();
  watched_newest_ = watched_size_ ? CaptionOfResult(0) : std::string();
  search_ends_();
  // Sent messages only: the chain's change notifications come that way.
  watching_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterSentMessage, nullptr, GetCurrentThreadId()) != nullptr;
  if (!watching_) {
    std::fprintf(stderr, "qvhost: cannot watch the clipboard changes (error %lu)\n", GetLastError());
    return;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::printf("watch frequency=%lld size=%zu\n", frequency.QuadPart, watched_size_);
  std::fflush(stdout);
}

void Launcher::ClipboardChangeHandled() {
  if (!watching_ || shut_down_) return;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // NOTE: a search and one result per change, and a line when the history changed: tens
  // of microseconds on the plugin's thread, counted in what is measured.
  const std::size_t size = SearchWholeHistory();
  std::string newest = size ? CaptionOfResult(0) : std::string();
  search_ends_();
  if (size == watched_size_ && newest == watched_newest_) return;
  watched_size_ = size;
  watched_newest_ = std::move(newest);
  std::printf("watch %lld %zu %s\n", now.QuadPart, size, host::Visible(watched_newest_).c_str());
  std::fflush(stdout);
}

/// Publishes every entry as a result, newest first; returns their number.
std::size_t Launcher::SearchWholeHistory() {
  search_ends_();
  notified_ = false;
  search_begins_(0, kWatchSearch, 1);
  return notified_ && notified_count_ > 0 ? static_cast<std::size_t>(notified_count_) : 0;
}

std::string Launcher::CaptionOfResult(std::int32_t number) {
  std::int32_t row = -1, kind = 0, flags = 0;
  if (!item_result_(number, watch_details_.data(), watch_caption_.data(), watch_group_.data(), watch_icon_.data(),
                    &row, kResultBufferSize, &kind, 0, &flags))
    return std::string();
  return watch_caption_.data();
}

void Launcher::PrintHistory() {
  watching_ = false;
  const std::size_t size = SearchWholeHistory();
  std::printf("history %zu, oldest first\n", size);
  for (std::size_t i = size; i-- > 0;)
    std::printf("entry %s\n", host::Visible(CaptionOfResult(static_cast<std::int32_t>(i))).c_str());
  search_ends_();
  results_.clear();
  std::fflush(stdout);
}

void Launcher::PasteIntoLastActive() {
  if (!last_active_ || !IsWindow(last_active_)) {
    Say("[paste: no other window was active; the text is on the clipboard]\n");
    return;
  }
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
  if (command == "window.richeditheight") return;
  if (command == "statusbar") {
    Say("[status] " + value + "\n");
  } else if (command == "window.richeditmode") {
    Say("[page]\n" + host::PageLines(value));
  } else if (command == "setsearch") {
    Say("[search set to \"" + value + "\"]\n");
    pending_search_ = value;
  } else if (command == "window.hide") {
    Say("[host window hidden]\n");
  } else if (command == "window.show") {
    Say("[host window shown]\n");
  } else if (command == "PasteClipboardToLastActiveWindow") {
    paste_pending_ = true;
  } else if (command == "reporterror") {
    Say("[error] " + value + "\n");
  } else {
    Say("[" + command + "] " + value + "\n");
  }
}

void Launcher::WindowOpened(HWND window) {
  if (!Ours(window)) return;
  const std::string window_class = ClassName(window);
  Console::Modal modal;
  modal.window = window;
  if (window_class == "#32770") {
    modal.is_box = true;
    std::string text;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string child_class = ClassName(child);
      const std::string child_text = WindowTitle(child);
      if (child_class == "Button" && !child_text.empty())
        modal.buttons.emplace_back(host::WithoutAccelerator(child_text), GetDlgCtrlID(child));
      else if (child_class == "Static" && !child_text.empty())
        text += child_text;
    }
    std::string buttons;
    for (const auto& [caption, id] : modal.buttons) buttons += " [" + caption + "]";
    Say("[message box] " + WindowTitle(window) + ": " + text + buttons + "\n");
    g_console.SetModal(modal);
  } else if (window_class == kConfigWindowClass && no_screen) {
    Say("[configuration window open on a display nobody sees: press Enter to close it]\n");
    g_console.SetModal(modal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--copy") return CopyAsAnotherProgram(argv[2]);
  const bool watch = argc > 2 && std::string(argv[argc - 1]) == "--watch";
  if (watch) --argc;
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--run")) {
    std::fprintf(stderr,
                 "usage: qvhost PLUGIN_DIR [--run SECONDS] [--watch]\n"
                 "       qvhost --copy TEXT\n");
    return 2;
  }
  // NOTE: a display nobody sees (a private Xvfb) gets its windows answered from here.
  const char* screen = std::getenv("QVHOST_NO_SCREEN");
  g_launcher.no_screen = (screen && *screen && std::string(screen) != "0") || !_isatty(_fileno(stdin));
  if (!g_launcher.Load(argv[1])) {
    g_launcher.ShutDown();
    return 1;
  }
  if (watch) g_launcher.Watch();
  if (argc == 4) {
    const DWORD seconds = std::strtoul(argv[3], nullptr, 10);
    std::printf("running for %lu s\n", static_cast<unsigned long>(seconds));
    std::fflush(stdout);
    RunFor(seconds * 1000);
    g_launcher.ShutDown();
    return 0;
  }
  g_launcher.Run();
  // The console's reader thread may still wait for a line that never comes: leave without
  // tearing down what it waits on.
  std::fflush(nullptr);
  ExitProcess(0);
}
