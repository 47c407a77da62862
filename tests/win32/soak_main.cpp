// A soak of real copies: another process copies COUNT distinct texts on a fixed schedule
// while the real DLL records them; afterwards its history must hold no text twice and all in
// order, and the texts missed are counted by cause.
// usage: qv_soak [COUNT [INTERVAL_US]]   prints its figures; exits 1 on a fault, 2 on misuse.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SettingsText.h"
#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

constexpr char kMonitorClass[] = "QuibVaultChainWindow";

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool IsMonitorWindow(HWND window) {
  char name[64] = {};
  return GetClassNameA(window, name, sizeof name) && std::strcmp(name, kMonitorClass) == 0;
}

/// When each change notification the monitor handled on this thread began and ended.
struct Handlings {
  static inline std::vector<LONGLONG> starts;
  static inline LONGLONG last_end = 0;
  static inline std::vector<LONGLONG> held;
  /// The outermost handlings, as (start, end).
  static inline std::vector<std::pair<LONGLONG, LONGLONG>> spans;

  static LRESULT CALLBACK Before(int code, WPARAM first, LPARAM second) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(second);
    if (code == HC_ACTION && call->message == WM_DRAWCLIPBOARD && IsMonitorWindow(call->hwnd))
      starts.push_back(Ticks());
    return CallNextHookEx(nullptr, code, first, second);
  }
  static LRESULT CALLBACK After(int code, WPARAM first, LPARAM second) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(second);
    if (code == HC_ACTION && call->message == WM_DRAWCLIPBOARD && IsMonitorWindow(call->hwnd) &&
        !starts.empty()) {
      last_end = Ticks();
      held.push_back(last_end - starts.back());
      if (starts.size() == 1) spans.emplace_back(starts.back(), last_end);
      starts.pop_back();  // notifications may nest: the innermost returns first
    }
    return CallNextHookEx(nullptr, code, first, second);
  }
};

std::string ThisExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

/// What the copier printed: its first and last copy on the performance counter.
struct Burst {
  long long first = 0, last = 0, frequency = 1;
  int failed = -1;
};

/// Runs the copier, pumping this thread (the plugin's) until it ends; false when it could
/// not start, did not end in time or printed no figures.
bool RunCopier(const std::string& arguments, DWORD timeout_ms, Burst& burst) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::string command = "\"" + ThisExeDir() + "qv_test_viewer.exe\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    return false;
  }
  const bool ended = PumpUntil(process.hProcess, timeout_ms);
  if (!ended) TerminateProcess(process.hProcess, 9);
  std::string output;
  char chunk[256];
  DWORD got = 0;
  while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got) output.append(chunk, got);
  CloseHandle(read);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended && std::sscanf(output.c_str(), "first=%lld last=%lld frequency=%lld failed=%d",
                              &burst.first, &burst.last, &burst.frequency, &burst.failed) == 4;
}

int Soak(int count, long long interval_us) {
  PluginFolder folder;
  // Recording on, and room for every copy.
  folder.Write("QuibVault_settings.cfg", test::SettingsText{.max_number = std::to_string(std::max(count, 100))}.File());
  const std::string prefix = "soak-" + std::to_string(GetCurrentProcessId());
  Burst burst;
  bool copier_ran = false;
  std::string front = "nothing";
  {
    // As a user copying in an editor: its window in front names the source of every copy.
    // NOTE: with only the desktop in front, every capture looks the desktop's process up
    //       anew, and under Wine that can take hundreds of milliseconds.
    Notepad editor;
    if (editor.started() && BringToFront(editor.id())) front = "notepad";
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    const DWORD thread = GetCurrentThreadId();
    HHOOK before = SetWindowsHookExA(WH_CALLWNDPROC, &Handlings::Before, nullptr, thread);
    HHOOK after = SetWindowsHookExA(WH_CALLWNDPROCRET, &Handlings::After, nullptr, thread);
    const DWORD schedule_ms = static_cast<DWORD>(count * interval_us / 1000);
    copier_ran = RunCopier("burst-log \"" + folder.File("copies.txt") + "\" " +
                               std::to_string(count) + " " + std::to_string(interval_us) + " " +
                               prefix + " 1000",
                           schedule_ms * 3 + 60000, burst);
    PumpFor(500);  // a notification still on its way
    UnhookWindowsHookEx(before);
    UnhookWindowsHookEx(after);
    plugin.DoShutDown();
  }
  if (!copier_ran) {
    std::printf("soak: FAULT: the copier did not run to its end\n");
    return 1;
  }

  // The history: this run's texts, oldest first, as numbers 1..count.
  std::vector<int> recorded;
  std::set<std::string> sources;
  for (const StoredEntry& entry : ParseDataFile(folder.Read("quibvault_data.dat"))) {
    if (entry.text.compare(0, prefix.size() + 1, prefix + " ") != 0) continue;
    recorded.push_back(std::atoi(entry.text.c_str() + prefix.size() + 1));
    if (entry.sub_items.size() == 2) sources.insert(entry.sub_items[1]);
  }
  std::string source_names;
  for (const std::string& source : sources)
    source_names += (source_names.empty() ? "" : ", ") + source;

  // When each copy was made, and why a text was missed: a copy that the next one replaced
  // within half the interval was not made at the asked pace (the copier catching up after
  // a stall of its own), and no viewer can tell such copies apart; a copy whose successor
  // was begun before the system told the idle plugin of it was lost to the system's delay.
  // A text the next copy replaced while the plugin was reading was lost to the race every
  // viewer runs. Only the rest are the plugin's: it was still busy with an earlier change,
  // or it was told in time and read in time.
  std::vector<long long> begun_at, copied_at;
  std::istringstream times(folder.Read("copies.txt"));
  for (long long begun = 0, done = 0; times >> begun >> done;) {
    begun_at.push_back(begun);
    copied_at.push_back(done);
  }
  const double ms = 1000.0 / static_cast<double>(burst.frequency);
  const double interval_ms = static_cast<double>(interval_us) / 1000.0;
  const auto& spans = Handlings::spans;
  const std::set<int> distinct(recorded.begin(), recorded.end());
  int missed = 0, bunched = 0, told_late = 0, busy = 0, read_late = 0, stalls = 0;
  for (int number = 1; number <= count && number <= static_cast<int>(copied_at.size());
       ++number) {
    const long long at = copied_at[number - 1];
    const bool last = number == static_cast<int>(copied_at.size());
    const long long replaced = last ? LLONG_MAX : copied_at[number];
    const long long next_begun = last ? LLONG_MAX : begun_at[number];
    if (number > 1 && static_cast<double>(at - copied_at[number - 2]) * ms > 1.5 * interval_ms)
      ++stalls;
    if (distinct.count(number)) continue;
    ++missed;
    const auto next = std::lower_bound(spans.begin(), spans.end(), std::make_pair(at, 0LL));
    const bool was_busy = next != spans.begin() && std::prev(next)->second > at;
    if (static_cast<double>(replaced - at) * ms < interval_ms / 2)
      ++bunched;
    else if (was_busy)
      ++busy;
    else if (next == spans.end() || next->first >= next_begun)
      ++told_late;
    else if (next->second > replaced)
      ++read_late;
  }
  const int duplicated = static_cast<int>(recorded.size() - distinct.size());
  const bool in_order = std::adjacent_find(recorded.begin(), recorded.end(),
                                           std::greater_equal<int>()) == recorded.end();
  int reported = 0;
  for (std::size_t at = HostCommands().find("reporterror|"); at != std::string::npos;
       at = HostCommands().find("reporterror|", at + 1))
    ++reported;
  std::vector<LONGLONG> held = Handlings::held;
  std::sort(held.begin(), held.end());
  const auto held_ms = [&](double quantile) {
    if (held.empty()) return 0.0;
    return static_cast<double>(held[static_cast<std::size_t>(quantile * (held.size() - 1))]) * ms;
  };

  std::printf("soak: %d copied, %zu recorded, %d missed, %d duplicated, %s, "
              "last in after %.1f ms\n",
              count - std::max(burst.failed, 0), distinct.size(), missed, duplicated,
              in_order ? "in order" : "OUT OF ORDER",
              static_cast<double>(Handlings::last_end - burst.last) * ms);
  std::printf("soak: of the missed, %d were replaced by the next copy within half the interval "
              "(the copier fell behind its schedule %d times), %d before the system told the "
              "idle plugin, %d while it was busy with an earlier change, %d replaced while it was "
              "reading, %d otherwise\n",
              bunched, stalls, told_late, busy, read_late,
              missed - bunched - told_late - busy - read_late);
  std::printf("soak: one copy every %.2f ms (asked %.2f); %zu change notifications held the "
              "host %.2f ms (median), %.2f ms (99th percentile), %.1f ms (longest); "
              "%d failures reported\n",
              count > 1 ? static_cast<double>(burst.last - burst.first) * ms / (count - 1) : 0.0,
              interval_ms, held.size(), held_ms(0.5), held_ms(0.99), held_ms(1.0), reported);
  std::printf("soak: %s in front, recorded as copied from %s\n", front.c_str(),
              source_names.empty() ? "-" : source_names.c_str());
  // Misses at a pace are a figure of speed, printed above; a text recorded twice or out of
  // order, a reported failure or a copier that did not finish is a fault.
  const bool copied = static_cast<int>(copied_at.size()) == count && burst.failed == 0;
  return copied && duplicated == 0 && in_order && reported == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quib::wintest

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const long long interval_us = argc > 2 ? std::atoll(argv[2]) : 10000;
  // The data file counts its entries in 16 bits.
  if (argc > 3 || count < 1 || count > 65535 || interval_us < 0) {
    std::fprintf(stderr, "usage: qv_soak [COUNT [INTERVAL_US]]   (COUNT 1..65535; "
                         "2000 copies 10000 us apart unless given)\n");
    return 2;
  }
  try {
    return quib::wintest::Soak(count, interval_us);
  } catch (const std::exception& error) {
    std::printf("soak: FAULT: %s\n", error.what());
    return 1;
  }
}
