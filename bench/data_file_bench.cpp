// The data file's shutdown save and start-up load, each beside a raw sequential write+flush or
// read of as many bytes through the same file service, and the load's peak heap use beside the
// file's size. Prints figures (Google Benchmark); passes or fails nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchMain.h"
#include "platform/sim/SimDesktop.h"
#include "store/SmartListView.h"

// Heap accounting: every allocation carries its size in a header.
namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_live += size;
  g_peak = std::max(g_peak, g_live);
  return block + kHeader;
}
void operator delete(void* pointer) noexcept {
  if (!pointer) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  g_live -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

using namespace quib;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;

/// The folder the files go to (QUIB_BENCH_DIR, else a temporary folder), ending in a backslash.
const std::string& Folder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    const char* chosen = std::getenv("QUIB_BENCH_DIR");
    fs::path path = chosen ? fs::path(chosen) : fs::temp_directory_path() / "quib-bench";
    fs::create_directories(path);
    std::string text = fs::absolute(path).string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text + "\\";
  }();
  return folder;
}

/// The file services, a list of entries texts of text_bytes each, and its data file on disk.
struct Fixture {
  SimDesktop sim;
  TSmartListView list{sim.files, sim.dialogs};
  // Named after the process, so that runs at the same time in one folder keep apart.
  std::string data_path = Folder() + "bench_data_" + std::to_string(getpid()) + ".dat";
  std::string raw_path = Folder() + "bench_raw_" + std::to_string(getpid()) + ".bin";
  std::size_t size = 0;

  std::string exact_path = ExactTextsPath(data_path);
  std::size_t exact_size = 0;

  /// with_exact_texts: every text begins with an arrow the code page lacks, so that every
  /// entry has an exact text beside it in the exact texts file.
  Fixture(std::size_t entries, std::size_t text_bytes, bool with_exact_texts = false) {
    list.Reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
      TListItem& item = list.Add();
      item.Caption.assign(text_bytes, static_cast<char>('a' + i % 26));
      if (with_exact_texts) {
        item.Exact = "\xE2\x86\x92" + item.Caption.substr(1);
        item.Caption[0] = '?';
      }
      item.SubItems = {"December 11, 2026 01:33 PM", "notepad.exe"};
    }
    SaveDataFileWithBackup(list, data_path);
    size = static_cast<std::size_t>(sim.files.FileSize(data_path));
    if (with_exact_texts) exact_size = static_cast<std::size_t>(sim.files.FileSize(exact_path));
  }
  ~Fixture() {
    for (const char* suffix : {"", ".bak", ".tmp"}) {
      sim.files.Delete(data_path + suffix);
      sim.files.Delete(exact_path + suffix);
    }
    sim.files.Delete(raw_path);
  }
  Files& files() { return sim.files; }
};

void Describe(benchmark::State& state, const Fixture& fixture) {
  state.counters["file_bytes"] = static_cast<double>(fixture.size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size));
}

/// The shutdown save over a data file in place: the list to ".tmp", flushed, and rotated into
/// place with the previous file kept as ".bak".
void Save(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) SaveDataFileWithBackup(fixture.list, fixture.data_path);
  Describe(state, fixture);
}

/// As many bytes written in 64 KB pieces to a new file and flushed to the disk.
void RawWrite(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  static const std::string chunk(kChunk, 'r');
  for (auto _ : state) {
    fixture.files().Delete(fixture.raw_path);
    auto file = fixture.files().Create(fixture.raw_path);
    for (std::size_t left = fixture.size; left > 0;) {
      const std::size_t piece = std::min(left, kChunk);
      file->Write(chunk.data(), piece);
      left -= piece;
    }
    file->Commit();
  }
  Describe(state, fixture);
}

/// The start-up load into an empty list; freeing the list afterwards is not timed. Counts the
/// heap the load holds at its peak beside the file's size.
void Load(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::size_t peak = 0;
  for (auto _ : state) {
    auto loaded = std::make_unique<TSmartListView>(fixture.files(), fixture.sim.dialogs);
    const std::size_t before = g_live;
    g_peak = g_live;
    const auto start = Clock::now();
    loaded->LoadFromFile(fixture.data_path);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peak = std::max(peak, g_peak - before);
    if (loaded->Count() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("rows lost");
  }
  Describe(state, fixture);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_heap_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(fixture.size);
}

/// The start-up load of a history whose every entry has an exact text: the data file, its
/// digest and the exact texts file, attached to the rows.
void LoadWithExactTexts(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)), true);
  for (auto _ : state) {
    auto loaded = std::make_unique<TSmartListView>(fixture.files(), fixture.sim.dialogs);
    const auto start = Clock::now();
    const ExactTextsLoad exact = loaded->LoadFromFile(fixture.data_path);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (exact.attached != loaded->Count() || loaded->Count() != static_cast<std::size_t>(state.range(0)))
      state.SkipWithError("exact texts lost");
  }
  state.counters["file_bytes"] = static_cast<double>(fixture.size + fixture.exact_size);
}

/// Both files' bytes read in 64 KB pieces into one buffer.
void RawReadBothFiles(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)), true);
  std::vector<char> chunk(kChunk);
  for (auto _ : state) {
    const auto start = Clock::now();
    std::size_t total = 0;
    for (const std::string& path : {fixture.data_path, fixture.exact_path}) {
      auto file = fixture.files().OpenRead(path);
      while (const std::size_t got = file->Read(chunk.data(), chunk.size())) total += got;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (total != fixture.size + fixture.exact_size) state.SkipWithError("short read");
  }
  state.counters["file_bytes"] = static_cast<double>(fixture.size + fixture.exact_size);
}

/// The data file's bytes read in 64 KB pieces into one buffer.
void RawRead(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::vector<char> chunk(kChunk);
  for (auto _ : state) {
    const auto start = Clock::now();
    auto file = fixture.files().OpenRead(fixture.data_path);
    std::size_t total = 0;
    while (const std::size_t got = file->Read(chunk.data(), chunk.size())) total += got;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (total != fixture.size) state.SkipWithError("short read");
  }
  Describe(state, fixture);
}

/// The same bytes read into memory allocated for them, as any load must place them.
void RawReadIntoNewMemory(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    std::unique_ptr<char[]> memory;
    const auto start = Clock::now();
    memory.reset(new char[fixture.size]);
    auto file = fixture.files().OpenRead(fixture.data_path);
    std::size_t total = 0;
    while (const std::size_t got = file->Read(memory.get() + total, std::min(kChunk, fixture.size - total)))
      total += got;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (total != fixture.size) state.SkipWithError("short read");
  }
  Describe(state, fixture);
}

/// Entries and text bytes: a tiny list, a typical one, the most entries the settings allow
/// of short texts and of the longest texts.
void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"entries", "bytes"})
      ->Args({10, 100})
      ->Args({1000, 100})
      ->Args({9999, 100})
      ->Args({9999, 9999})
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(Save)->Apply(Sizes);
BENCHMARK(RawWrite)->Apply(Sizes);
BENCHMARK(Load)->Apply(Sizes)->UseManualTime();
BENCHMARK(RawRead)->Apply(Sizes)->UseManualTime();
BENCHMARK(RawReadIntoNewMemory)->Apply(Sizes)->UseManualTime();
BENCHMARK(LoadWithExactTexts)->ArgNames({"entries", "bytes"})->Args({9999, 100})->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(RawReadBothFiles)->ArgNames({"entries", "bytes"})->Args({9999, 100})->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  std::fprintf(stderr, "Files in %s; writes include the flush to the disk.\n", Folder().c_str());
  return quib::bench::RunBenchmarks(argc, argv);
}
