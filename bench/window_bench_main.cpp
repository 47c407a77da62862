// qv_window_bench: times the real DLL's configuration window under Wine: showing it over 10
// and 9,999 clips, and one capture with it hidden and shown. Prints figures, no verdict.
//
//   qv_window_bench PLUGIN_FOLDER [runs]   (runs >= 5, default 5; one warm-up before them)
//
// The samples and the figures to make of them on stdout (the lines bench/stats.py reads); the
// samples in a table and the checks on stderr.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "SettingsText.h"
#include "MessagePump.h"
#include "PluginLibrary.h"
#include "platform/win32/ConfigWindowClass.h"

namespace quib::bench {
namespace {

constexpr char kCaption[] = "QuibVault Configuration";
// The host strips its alias ("qv ") before it hands the search text over.
constexpr char kOpenConfiguration[] = "`p";
constexpr std::size_t kTextBytes = 100;
constexpr std::size_t kSmall = 10;
constexpr std::size_t kLarge = 9999;
constexpr DWORD kWaitMs = 5000;

// ---- time ----

double TicksPerMs() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(frequency.QuadPart) / 1000.0;
}

std::int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double MsSince(std::int64_t start) {
  static const double ticks_per_ms = TicksPerMs();
  return static_cast<double>(Ticks() - start) / ticks_per_ms;
}

// ---- messages ----

using host::PumpPending;

/// Dispatches the pending sent and posted messages, leaving the paints for later.
void PumpPendingButPaint() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE | PM_QS_POSTMESSAGE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

/// Repaints of a capture, one per copy: the list's own paint after a change.
std::vector<double> g_repaints;

/// Pumps for ms milliseconds, so that late messages (X events, timers) of one run do not
/// land in the next one's timing.
void Settle(DWORD ms) { host::RunFor(ms); }

/// Pumps until done() holds or the wait runs out; returns done().
template <class Done>
bool PumpUntil(Done done, DWORD timeout_ms = kWaitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= timeout_ms) return done();
    PumpPending();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// ---- the plugin ----

int g_host_calls = 0;
std::string g_last_host_call;

std::int32_t __cdecl CountHostCommand(std::int32_t, const char* command, const char* value) {
  ++g_host_calls;
  g_last_host_call = std::string(command ? command : "(null)") + "|" + (value ? value : "");
  return 0;
}

void Put(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
  Put(out, static_cast<std::uint32_t>(text.size()), 2);
  out += text;
}

/// A 100-byte text unlike every other: its number in front, as real texts differ early.
std::string StoredText(std::size_t number) {
  std::string text = "stored quib " + std::to_string(number) + " ";
  for (std::size_t i = text.size(); i < kTextBytes; ++i) text += static_cast<char>('a' + (number + i) % 26);
  return text;
}

std::string DataFile(std::size_t entries) {
  std::string bytes = "QLV";
  Put(bytes, static_cast<std::uint32_t>(entries), 2);
  for (std::size_t i = 0; i < entries; ++i) {
    Put(bytes, 2, 2);
    Put(bytes, 0, 4);
    PutText(bytes, StoredText(i));
    PutText(bytes, "12/12/2026");
    PutText(bytes, "bench.exe");
  }
  return bytes;
}

std::string Settings() { return quib::test::SettingsText{.max_number = "9999", .max_length = "9999"}.File(); }

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

/// One session of the plugin: its files written afresh (shutdown saves over them), the DLL
/// loaded and started; shut down and unloaded when it goes.
class Session {
 public:
  Session(const std::string& folder, std::size_t entries)
      : dll_(WriteFiles(folder, entries)), plugin_(dll_) {
    plugin_.RequireEvery();
    plugin_->DoInit(dll_.c_str(), 1, 0, 0, 0, &CountHostCommand);
    Settle(100);
  }
  ~Session() {
    plugin_->DoShutDown();
    Settle(50);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Shows the window without blocking, as the open-configuration search does.
  void ShowWithoutBlocking() const { plugin_->Inform_SearchBegins(0, kOpenConfiguration, 1); }

  /// The newest entry's caption as the host would fetch it.
  std::string NewestCaption() const {
    char details[512] = {}, caption[512] = {}, group[512] = {}, icon[512] = {};
    std::int32_t data = 0, kind = 0, flags = 0;
    if (!plugin_->Request_ItemResultByIndex(0, details, caption, group, icon, &data, sizeof caption, &kind, 0, &flags))
      return {};
    return caption;
  }

 private:
  /// Writes the session's files; returns the DLL's path.
  static std::string WriteFiles(const std::string& folder, std::size_t entries) {
    WriteFile(folder + "QuibVault_settings.cfg", Settings());
    WriteFile(folder + "quibvault_data.dat", DataFile(entries));
    return folder + "QuibVault.dll";
  }

  std::string dll_;
  host::PluginLibrary plugin_;
};

// ---- the window ----

HWND ConfigWindow() {
  HWND window = FindWindowA(win32::kConfigWindowClass, kCaption);
  DWORD owner = 0;
  if (window) GetWindowThreadProcessId(window, &owner);
  return owner == GetCurrentProcessId() ? window : nullptr;
}

HWND ListOf(HWND window) { return FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr); }

std::size_t RowCount(HWND window) {
  return static_cast<std::size_t>(SendMessageA(ListOf(window), LVM_GETITEMCOUNT, 0, 0));
}

std::string RowText(HWND window, std::size_t row) {
  char text[512] = {};
  LVITEMA item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(ListOf(window), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

/// Time from the showing call until the window and its children have painted.
double TimedShow(const Session& session, HWND& window) {
  const std::int64_t start = Ticks();
  session.ShowWithoutBlocking();
  window = ConfigWindow();
  if (window) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double ms = MsSince(start);
  if (!window || !IsWindowVisible(window)) {
    const bool late = PumpUntil([] { return ConfigWindow() && IsWindowVisible(ConfigWindow()); });
    throw std::runtime_error(std::string("the configuration window did not show") +
                             (window ? " (it exists, hidden)" : " (no such window)") +
                             (late ? ", though it did a moment later" : "") +
                             (g_host_calls ? "; the host's last command: " + g_last_host_call : ""));
  }
  return ms;
}

void Close(HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (!PumpUntil([window] { return !IsWindowVisible(window); }))
    throw std::runtime_error("the configuration window did not close");
  Settle(100);
}

// ---- capture ----

struct Checks {
  int copies = 0;
  int in_time = 0;   ///< the host's newest result is the copied text when the timing ends
  int recorded = 0;  ///< the same, a while later
  int listed = 0;    ///< the shown list's last row is the copied text, and the count held
  int shown = 0;     ///< copies made with the window shown
  int clipboard_busy = 0;
  int host_calls = 0;
  std::string last_host_call;
};

std::string CopyText() {
  static int number = 0;
  return "window bench copy " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++number);
}

/// Puts a new text on the clipboard from this process and drains the queue; the viewer
/// chain hands the change to the plugin on this thread within that time.
double TimedCopy(const std::string& text, Checks& checks) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) throw std::runtime_error("out of memory");
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  // Another program (Wine's own clipboard bridge to X, say) may hold the clipboard a moment.
  if (!OpenClipboard(nullptr)) {
    ++checks.clipboard_busy;
    if (!PumpUntil([] { return OpenClipboard(nullptr) != FALSE; })) {
      GlobalFree(memory);
      throw std::runtime_error("the clipboard stayed busy");
    }
  }
  EmptyClipboard();
  const int host_calls = g_host_calls;
  const std::int64_t start = Ticks();
  const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  // The capture: the change notification and whatever it posts, up to the repaint it asks
  // for, which the system coalesces and runs when the queue is otherwise empty.
  PumpPendingButPaint();
  const double ms = MsSince(start);
  const std::int64_t paint_start = Ticks();
  PumpPending();
  g_repaints.push_back(MsSince(paint_start));
  if (!set) {
    GlobalFree(memory);
    throw std::runtime_error("SetClipboardData failed");
  }
  if (g_host_calls != host_calls) {
    checks.host_calls += g_host_calls - host_calls;
    checks.last_host_call = g_last_host_call;
  }
  return ms;
}

/// Times copies: one warm-up, then runs; each one checked afterwards, outside the timing.
std::vector<double> TimedCopies(const Session& session, HWND shown_window, std::size_t entries, int runs,
                                Checks& checks) {
  std::vector<double> samples;
  for (int run = 0; run <= runs; ++run) {
    const std::string text = CopyText();
    const double ms = TimedCopy(text, checks);
    if (run > 0) samples.push_back(ms);
    if (session.NewestCaption() == text) ++checks.in_time;
    // A late capture shows up here rather than in the next run's timing.
    Settle(100);
    ++checks.copies;
    if (session.NewestCaption() == text) ++checks.recorded;
    if (shown_window) {
      ++checks.shown;
      if (RowCount(shown_window) == entries && RowText(shown_window, entries - 1) == text) ++checks.listed;
    }
  }
  return samples;
}

// ---- the runs ----

struct Row {
  std::string figure;
  std::size_t entries;
  std::string window;
  std::vector<double> samples;  ///< ms, one per run
  std::string ratio_of;         ///< beside the row above when not empty: "9999/10", "shown/hidden"
  std::string target;
};

struct ShowFigures {
  std::vector<double> first, again;
  bool window_before_first_show = false;
  bool rows_match = true;
};

/// runs + 1 sessions (the first a warm-up) each time one first showing, which creates the
/// window; in the last one, runs + 1 showings again (the first a warm-up).
ShowFigures MeasureShowing(const std::string& folder, std::size_t entries, int runs) {
  ShowFigures figures;
  for (int session_number = 0; session_number <= runs; ++session_number) {
    Session session(folder, entries);
    if (ConfigWindow()) figures.window_before_first_show = true;
    HWND window = nullptr;
    const double first = TimedShow(session, window);
    if (session_number > 0) figures.first.push_back(first);
    if (RowCount(window) != entries) figures.rows_match = false;
    Settle(100);
    Close(window);
    if (session_number < runs) continue;
    for (int run = 0; run <= runs; ++run) {
      const double again = TimedShow(session, window);
      if (run > 0) figures.again.push_back(again);
      Settle(100);
      Close(window);
    }
  }
  return figures;
}

/// Time to repaint the whole list, as a capture asks of it while the window shows.
std::vector<double> TimedListPaints(HWND window, int runs) {
  const HWND list = ListOf(window);
  std::vector<double> samples;
  for (int run = 0; run <= runs; ++run) {
    const std::int64_t start = Ticks();
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
    const double ms = MsSince(start);
    if (run > 0) samples.push_back(ms);
    Settle(50);
  }
  return samples;
}

struct CaptureFigures {
  std::vector<double> never_shown, hidden, shown, shown_repaint, list_paint;
  Checks checks;
};

CaptureFigures MeasureCapture(const std::string& folder, int runs) {
  CaptureFigures figures;
  Session session(folder, kLarge);
  figures.never_shown = TimedCopies(session, nullptr, kLarge, runs, figures.checks);
  HWND window = nullptr;
  TimedShow(session, window);
  Settle(100);
  Close(window);
  figures.hidden = TimedCopies(session, nullptr, kLarge, runs, figures.checks);
  TimedShow(session, window);
  Settle(200);
  g_repaints.clear();
  figures.shown = TimedCopies(session, window, kLarge, runs, figures.checks);
  // The warm-up copy's repaint is not a sample.
  figures.shown_repaint.assign(g_repaints.begin() + 1, g_repaints.end());
  figures.list_paint = TimedListPaints(window, runs);
  Close(window);
  return figures;
}

std::string Format(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void PrintTable(const std::vector<Row>& rows) {
  std::fprintf(stderr, "%-10s %7s  %-20s %4s  %s\n", "figure", "entries", "window", "runs", "ms, run by run");
  for (const Row& row : rows) {
    std::string samples;
    for (const double ms : row.samples) samples += Format(ms, 3) + " ";
    std::fprintf(stderr, "%-10s %7zu  %-20s %4zu  %s\n", row.figure.c_str(), row.entries, row.window.c_str(),
                 row.samples.size(), samples.c_str());
  }
}

/// How each figure was taken, for the note of its row.
std::string HowTaken(const Row& row, int runs) {
  const std::string median = "median of " + std::to_string(runs);
  if (row.figure == "first show")
    return median + " sessions in one process, the DLL loaded and started afresh for each, after 1 warm-up; "
                    "from the non-blocking open until it and its children painted";
  if (row.figure == "re-show") return median + " showings in one session, after 1 warm-up";
  if (row.figure == "capture")
    return median + " copies in one session, after 1 warm-up; SetClipboardData + CloseClipboard + the sent and "
                    "posted messages that follow";
  if (row.figure == "repaint") return median + " copies in one session; the paints left queued after a capture";
  return median + " paints in one session; invalidating the whole list and painting it";
}

/// The samples, named by their case, and a figure of each row for bench/stats.py: section, case,
/// samples, unit, reference, its samples, target, note, style.
void PrintFigures(const std::vector<Row>& rows, int runs) {
  const auto name_of = [](const Row& row) {
    return row.figure + " (" + row.window + "), " + (row.entries == kLarge ? "9,999" : "10") + " × " +
           std::to_string(kTextBytes) + " B";
  };
  const Row* above = nullptr;
  for (const Row& row : rows) {
    const std::string name = name_of(row);
    for (const double ms : row.samples) std::printf("sample\t%s\t%.17g\n", name.c_str(), ms);
    std::string reference, reference_samples;
    if (!row.ratio_of.empty() && above) {
      reference = row.ratio_of == "9999/10" ? "10 × " + std::to_string(kTextBytes) + " B" : above->window;
      reference_samples = name_of(*above);
    }
    const std::string target = row.target == "<= 1.5" ? "≤ 1.5" : "";
    std::printf("figure\tWindow\t%s\t%s\tms\t%s\t%s\t%s\t%s\tdecimals3\n", name.c_str(), name.c_str(),
                reference.c_str(), reference_samples.c_str(), target.c_str(), HowTaken(row, runs).c_str());
    above = &row;
  }
  std::fflush(stdout);
}

int Run(std::string folder, int runs) {
  if (folder.back() != '\\') folder += '\\';
  const ShowFigures small = MeasureShowing(folder, kSmall, runs);
  const ShowFigures large = MeasureShowing(folder, kLarge, runs);
  const CaptureFigures capture = MeasureCapture(folder, runs);

  std::fprintf(stderr,
      "Configuration window of the real DLL under Wine, %d runs per figure after 1 warm-up (QueryPerformanceCounter): "
      "show = non-blocking open until it and its children painted; capture = SetClipboardData + CloseClipboard + "
      "the sent and posted messages that follow; repaint = the paints left in the queue after a capture "
      "(the system runs them once for any number of changes); list paint = invalidating the whole list and painting it; %zu entries of %zu bytes.\n",
      runs, kLarge, kTextBytes);
  const std::vector<Row> rows = {
      {"first show", kSmall, "created, shown", small.first, "", ""},
      {"first show", kLarge, "created, shown", large.first, "9999/10", "<= 1.5"},
      {"re-show", kSmall, "shown again", small.again, "", ""},
      {"re-show", kLarge, "shown again", large.again, "9999/10", "<= 1.5"},
      {"capture", kLarge, "hidden, never shown", capture.never_shown, "", ""},
      {"capture", kLarge, "hidden, after a show", capture.hidden, "/ never shown", "-"},
      {"capture", kLarge, "shown", capture.shown, "shown/hidden", "<= 1.5"},
      {"repaint", kLarge, "after a capture", capture.shown_repaint, "", "-"},
      {"list paint", kLarge, "shown", capture.list_paint, "", "-"},
  };
  PrintTable(rows);
  PrintFigures(rows, runs);

  const Checks& checks = capture.checks;
  std::fprintf(stderr,
               "checks: %d/%d copies were the host's newest result when their timing ended, %d/%d a while later; %d/%d shown copies were the list's last row "
               "with %zu rows; clipboard busy before %d copies; host called %d times during copies%s%s\n",
               checks.in_time, checks.copies, checks.recorded, checks.copies, checks.listed, checks.shown, kLarge, checks.clipboard_busy,
               checks.host_calls, checks.host_calls ? ", last: " : "", checks.last_host_call.c_str());
  if (small.window_before_first_show || large.window_before_first_show)
    std::fprintf(stderr, "note: the window existed before its first showing\n");
  if (!small.rows_match || !large.rows_match)
    std::fprintf(stderr, "note: a first showing listed another number of rows than the data file holds\n");
  return 0;
}

}  // namespace
}  // namespace quib::bench

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: qv_window_bench PLUGIN_FOLDER [runs]  (runs >= 5, default 5)\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (runs < 5) {
    std::fprintf(stderr, "runs must be at least 5\n");
    return 2;
  }
  try {
    return quib::bench::Run(argv[1], runs);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "qv_window_bench: %s\n", failure.what());
    return 1;
  }
}
