// qv_plugin_bench: the real DLL's start-up, shutdown save, result delivery and memory under
// Wine, each beside what the same process does without the plugin. Prints samples, no verdict.
//
//   qv_plugin_bench QUIBVAULT_DLL WORK_FOLDER [runs]   (runs >= 5, default 5)
//   qv_plugin_bench --run PLUGIN_FOLDER                one run, in a process of its own
//
// For every case the parent writes a plugin folder (the DLL, settings, a data file of N
// distinct texts written by the core's own save), then starts itself once per run (plus a
// warm-up) with --run; each run writes its figures to run.txt in the folder. Every run's
// samples and the figures to make of them on stdout (the lines bench/stats.py reads), progress
// and anomalies on stderr.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SettingsText.h"
#include "HostSearch.h"
#include "PluginLibrary.h"
#include "platform/dialogs.h"
#include "platform/win32/Win32Files.h"
#include "store/SmartListView.h"

namespace quib::bench {
namespace {

constexpr std::int32_t kHostData = 0x51564254;  // any non-zero word: failures are reported
constexpr std::int32_t kResultBufferSize = host::ResultFetcher::kBufferSize;  // what the reference host hands over
constexpr char kDataFileName[] = "quibvault_data.dat";
constexpr char kRunFileName[] = "run.txt";
constexpr char kRawWriteName[] = "raw-write.tmp";
constexpr DWORD kRunTimeoutMs = 300000;
/// Results fetched per run, over as many whole searches as that takes (at least 3).
constexpr std::size_t kResultsPerRun = 30000;

// ---- time and memory ----

std::int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double MsSince(std::int64_t start) {
  static const double ticks_per_ms = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  return static_cast<double>(Ticks() - start) / ticks_per_ms;
}

double WorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    throw std::runtime_error("GetProcessMemoryInfo failed");
  return static_cast<double>(counters.WorkingSetSize);
}

// ---- files ----

std::string Error(const std::string& what) { return what + " (error " + std::to_string(GetLastError()) + ")"; }

std::uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) throw std::runtime_error(Error("no " + path));
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

/// Pages of its own for a whole file, so that freeing them gives them back to the system
/// before the plugin's working set is measured.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size)
      : size_(size), data_(static_cast<char*>(VirtualAlloc(nullptr, std::max<std::size_t>(size, 1),
                                                           MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {
    if (!data_) throw std::runtime_error(Error("VirtualAlloc"));
  }
  ~PageBuffer() { VirtualFree(data_, 0, MEM_RELEASE); }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  char* data_;
};

/// Opens, reads whole and closes path, as a program that only wants its bytes does.
void RawRead(const std::string& path, PageBuffer& buffer) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error(Error("cannot open " + path));
  std::size_t done = 0;
  while (done < buffer.size()) {
    DWORD read = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1u << 30));
    if (!ReadFile(file, buffer.data() + done, want, &read, nullptr) || read == 0) {
      CloseHandle(file);
      throw std::runtime_error(Error("cannot read " + path));
    }
    done += read;
  }
  CloseHandle(file);
}

/// Creates path, writes the bytes, flushes them to the disk and closes it.
void RawWriteAndFlush(const std::string& path, const PageBuffer& buffer) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error(Error("cannot create " + path));
  DWORD written = 0;
  const bool ok = WriteFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &written, nullptr) &&
                  written == buffer.size() && FlushFileBuffers(file);
  CloseHandle(file);
  if (!ok) throw std::runtime_error(Error("cannot write " + path));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// ---- one run: the plugin in this process ----

std::string g_reported;
std::int32_t g_notified_count = -1;

std::int32_t __cdecl OnHostCommand(std::int32_t, const char* command, const char* value) {
  const std::string name = command ? command : "";
  if (name == "reporterror") g_reported += (g_reported.empty() ? "" : "; ") + std::string(value ? value : "");
  return 0;
}

std::int32_t __cdecl OnSearchNotify(std::int32_t, std::int32_t count, std::int32_t) {
  g_notified_count = count;
  return 0;
}

/// Measures one start-up, result delivery and shutdown of the plugin in folder; writes
/// "key value" lines to folder\run.txt.
void RunOnce(std::string folder) {
  if (folder.back() != '\\') folder += '\\';
  const std::string dll = folder + "QuibVault.dll";
  const std::string data_file = folder + kDataFileName;
  const std::uint64_t file_size = SizeOf(data_file);
  std::map<std::string, double> figures;
  figures["file_bytes"] = static_cast<double>(file_size);

  // Attaching creates the plugin's window; that is the library's load, not its start-up.
  const host::PluginLibrary plugin(dll);
  plugin.RequireEvery();
  const auto do_init = plugin->DoInit;
  const auto do_shut_down = plugin->DoShutDown;
  const auto set_str_val = plugin->SetStrVal;
  const auto search_begins = plugin->Inform_SearchBegins;
  const auto search_ends = plugin->Inform_SearchEnds;
  const auto how_many = plugin->Ask_HowManyItemResultsAreReady;
  const auto item_result = plugin->Request_ItemResultByIndex;

  {
    PageBuffer buffer(file_size);
    const std::int64_t start = Ticks();
    RawRead(data_file, buffer);
    figures["raw_read_ms"] = MsSince(start);
  }

  const double working_set_before = WorkingSetBytes();
  std::int64_t start = Ticks();
  do_init(dll.c_str(), kHostData, 0, 0, 0, &OnHostCommand);
  figures["init_ms"] = MsSince(start);
  figures["init_ws_bytes"] = WorkingSetBytes() - working_set_before;
  if (!g_reported.empty()) throw std::runtime_error("the plugin reported at start-up: " + g_reported);

  set_str_val("notifysearchcallback", reinterpret_cast<void*>(&OnSearchNotify));
  std::vector<char> details(kResultBufferSize), caption(kResultBufferSize), group(kResultBufferSize),
      icon(kResultBufferSize);
  std::int32_t entries = 0;
  // One search as the host runs it: publish, then fetch every result into its buffers.
  const auto search_and_fetch = [&] {
    search_ends();
    g_notified_count = -1;
    search_begins(0, "bench", 1);
    entries = how_many();
    if (g_notified_count != entries)
      throw std::runtime_error("the search notified " + std::to_string(g_notified_count) + " results, not " +
                               std::to_string(entries));
    for (std::int32_t i = 0; i < entries; ++i) {
      std::int32_t row = -1, kind = 0, flags = 0;
      if (!item_result(i, details.data(), caption.data(), group.data(), icon.data(), &row, kResultBufferSize,
                       &kind, 0, &flags))
        throw std::runtime_error("result " + std::to_string(i) + " was refused");
    }
  };
  search_and_fetch();  // warm-up, and the count the file should give
  figures["entries"] = entries;
  const std::size_t searches = std::max<std::size_t>(3, kResultsPerRun / std::max<std::int32_t>(entries, 1));
  start = Ticks();
  for (std::size_t s = 0; s < searches; ++s) search_and_fetch();
  figures["result_us"] = MsSince(start) * 1000.0 / static_cast<double>(searches * std::max<std::int32_t>(entries, 1));
  search_ends();

  {
    PageBuffer buffer(file_size);
    RawRead(data_file, buffer);
    const std::string raw_path = folder + kRawWriteName;
    start = Ticks();
    RawWriteAndFlush(raw_path, buffer);
    figures["raw_write_ms"] = MsSince(start);
    DeleteFileA(raw_path.c_str());
  }

  start = Ticks();
  do_shut_down();
  figures["shutdown_ms"] = MsSince(start);
  if (!g_reported.empty()) throw std::runtime_error("the plugin reported at shutdown: " + g_reported);
  figures["saved_bytes"] = static_cast<double>(SizeOf(data_file));

  std::ostringstream out;
  out.precision(17);
  for (const auto& [key, value] : figures) out << key << ' ' << value << '\n';
  WriteText(folder + kRunFileName, out.str());
}

// ---- the parent: cases, runs and rows ----

struct Case {
  std::size_t entries;
  std::size_t bytes;
};

/// Message boxes would block a benchmark; a save never shows one.
class NoDialogs final : public Dialogs {
 public:
  int ShowMessage(WindowId, const std::string& text, const std::string&, unsigned) override {
    throw std::runtime_error("message: " + text);
  }
  std::optional<std::string> OpenFile(WindowId, const OpenFileRequest&) override { return std::nullopt; }
};

/// A text of exactly bytes bytes unlike every other: its number in front, as real texts
/// differ early, then letters that shift with the number.
std::string DistinctText(std::size_t number, std::size_t bytes) {
  std::string text = "bench quib " + std::to_string(number) + " ";
  text.reserve(bytes);
  for (std::size_t i = text.size(); i < bytes; ++i)
    text += (i % 61 == 60) ? ' ' : static_cast<char>('a' + (number * 7 + i) % 26);
  text.resize(bytes);
  return text;
}

/// The plugin folder of a case: the DLL, settings that start recording without a sound,
/// and the data file, written by the core's save as the plugin itself writes it.
void WriteCaseFolder(const std::string& dll, const std::string& folder, const Case& c) {
  if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error(Error("cannot create " + folder));
  if (!CopyFileA(dll.c_str(), (folder + "QuibVault.dll").c_str(), FALSE))
    throw std::runtime_error(Error("cannot copy " + dll));
  WriteText(folder + "QuibVault_settings.cfg", quib::test::SettingsText{.max_number = "9999", .max_length = "9999"}.File());
  Win32Files files;
  NoDialogs dialogs;
  TSmartListView list(files, dialogs);
  list.Reserve(c.entries);
  for (std::size_t i = 0; i < c.entries; ++i) {
    TListItem& item = list.Add();
    item.Caption = DistinctText(i, c.bytes);
    item.SubItems = {"December 12, 2026 09:30 AM", "bench.exe"};
  }
  list.SaveToFile(folder + kDataFileName);
}

std::map<std::string, double> ReadRun(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, double> figures;
  std::string key;
  double value = 0;
  while (in >> key >> value) figures[key] = value;
  return figures;
}

/// Starts this program with --run on folder and waits for it; its figures, or throws.
std::map<std::string, double> SpawnRun(const std::string& folder) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string run_file = folder + kRunFileName;
  DeleteFileA(run_file.c_str());
  // Without its last backslash, which would escape the closing quote.
  std::string command =
      std::string("\"") + self + "\" --run \"" + folder.substr(0, folder.find_last_not_of('\\') + 1) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    throw std::runtime_error(Error("cannot start " + command));
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, kRunTimeoutMs);
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hProcess);
    throw std::runtime_error("a run did not end within " + std::to_string(kRunTimeoutMs / 1000) + " s");
  }
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (code != 0) throw std::runtime_error("a run failed with exit code " + std::to_string(code));
  return ReadRun(run_file);
}

std::string Thousands(std::size_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

std::string CaseName(const Case& c) { return Thousands(c.entries) + " × " + Thousands(c.bytes) + " B"; }

/// The name of a case's measurement among the samples, "9999x100/init_ms".
std::string SampleName(const Case& c, const std::string& key) {
  return std::to_string(c.entries) + "x" + std::to_string(c.bytes) + "/" + key;
}

/// One run's measurement of a case; sizes in MB ("file_bytes" as "file_mb"), as the rows give them.
void PrintSample(const Case& c, std::string key, double value) {
  const std::string bytes = "_bytes";
  if (key.ends_with(bytes)) {
    key.replace(key.size() - bytes.size(), bytes.size(), "_mb");
    value /= 1e6;
  }
  std::printf("sample\t%s\t%.17g\n", SampleName(c, key).c_str(), value);
}

/// A row to make of the samples: the median of sample's beside the median of reference_sample's.
void PrintFigure(const std::string& section, const std::string& name, const std::string& sample,
                 const std::string& unit, const std::string& reference, const std::string& reference_sample,
                 const std::string& target, const std::string& note) {
  std::printf("figure\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\tabout3g\n", section.c_str(), name.c_str(), sample.c_str(),
              unit.c_str(), reference.c_str(), reference_sample.c_str(), target.c_str(), note.c_str());
  std::fflush(stdout);
}

int Parent(const std::string& dll, std::string work, int runs) {
  if (work.back() != '\\') work += '\\';
  const std::vector<Case> cases = {{10, 100}, {1000, 100}, {9999, 100}, {10, 9999}, {9999, 9999}};
  for (const Case& c : cases) {
    const std::string folder = work + std::to_string(c.entries) + "x" + std::to_string(c.bytes) + "\\";
    std::fprintf(stderr, "qv_plugin_bench: %s: writing the data file\n", CaseName(c).c_str());
    WriteCaseFolder(dll, folder, c);
    for (int run = 0; run <= runs; ++run) {
      const std::map<std::string, double> figures = SpawnRun(folder);
      if (figures.count("entries") == 0 || figures.at("entries") != static_cast<double>(c.entries))
        throw std::runtime_error(CaseName(c) + ": the plugin did not load every entry");
      if (figures.at("saved_bytes") != figures.at("file_bytes"))
        std::fprintf(stderr, "note: %s: the save wrote %.0f bytes over a file of %.0f\n", CaseName(c).c_str(),
                     figures.at("saved_bytes"), figures.at("file_bytes"));
      if (run == 0) continue;  // warm-up
      for (const auto& [key, value] : figures) PrintSample(c, key, value);
    }
    std::fprintf(stderr, "qv_plugin_bench: %s: %d runs done\n", CaseName(c).c_str(), runs);
  }

  const std::string fresh = "median of " + std::to_string(runs) + " fresh processes, after 1 warm-up";
  const std::vector<Case> main_cases = {{10, 100}, {1000, 100}, {9999, 100}, {9999, 9999}};
  for (const Case& c : main_cases)
    PrintFigure("Start-up", "DoInit, " + CaseName(c), SampleName(c, "init_ms"), "ms", "raw read",
                SampleName(c, "raw_read_ms"), c.entries >= 1000 ? "≤ 2" : "",
                fresh + "; raw read = CreateFile + ReadFile of the whole data file in the same process, the file in "
                        "the system's cache for both");
  for (const Case& c : main_cases)
    PrintFigure("Shutdown save", "DoShutDown, " + CaseName(c), SampleName(c, "shutdown_ms"), "ms", "raw write+flush",
                SampleName(c, "raw_write_ms"), c.entries >= 1000 ? "≤ 1.5" : "",
                fresh + "; raw = WriteFile + FlushFileBuffers of the same bytes to a new file in the same folder" +
                    (c.entries < 1000 ? "; the fixed work of shutting down dominates here" : ""));
  for (const Case& c : cases) {
    const Case small{10, c.bytes};
    const bool is_small = c.entries == small.entries;
    PrintFigure("Results", "publish + fetch all, " + CaseName(c), SampleName(c, "result_us"), "µs/result",
                is_small ? "" : CaseName(small), is_small ? "" : SampleName(small, "result_us"),
                is_small ? "" : "≤ 1.5",
                fresh + "; whole searches through the exported entry points into " +
                    std::to_string(kResultBufferSize) + "-byte buffers, about " + Thousands(kResultsPerRun) +
                    " results per run");
  }
  for (const Case& c : main_cases)
    PrintFigure("Memory", "working-set growth over DoInit, " + CaseName(c), SampleName(c, "init_ws_mb"), "MB",
                "data file size", SampleName(c, "file_mb"), c.entries == 9999 ? "≤ 1.5" : "",
                fresh + "; GetProcessMemoryInfo before and after DoInit");
  return 0;
}

}  // namespace
}  // namespace quib::bench

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--run") {
      quib::bench::RunOnce(argv[2]);
      return 0;
    }
    if (argc < 3 || argc > 4) {
      std::fprintf(stderr,
                   "usage: qv_plugin_bench QUIBVAULT_DLL WORK_FOLDER [runs]  (runs >= 5, default 5)\n"
                   "       qv_plugin_bench --run PLUGIN_FOLDER\n");
      return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (runs < 5) {
      std::fprintf(stderr, "runs must be at least 5\n");
      return 2;
    }
    return quib::bench::Parent(argv[1], argv[2], runs);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "qv_plugin_bench: %s\n", failure.what());
    return 1;
  }
}
