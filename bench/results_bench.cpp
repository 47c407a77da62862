// Publishes a clip list as the result set and fetches every result, as a host does after
// each search, at 10 and at 9,999 entries: the time per result should not grow with the
// list beyond copying its texts. Prints figures; passes or fails nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchMain.h"
#include "platform/sim/SimDesktop.h"
#include "plugin/Plugin.h"
#include "search/SearchEntry.h"

namespace {

using namespace quib;

constexpr std::int32_t kBufferSize = 512;

/// One search as the host runs it: publish, then fetch every result into its buffers.
std::int32_t SearchAndFetchAll() {
  static char details[kBufferSize], caption[kBufferSize], group[kBufferSize], icon[kBufferSize];
  PluginFunc_Inform_SearchBegins(0, "bench", 1);
  const std::int32_t count = PluginFunc_Ask_HowManyItemResultsAreReady();
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t data = 0, kind = 0, flags = 0;
    PluginFunc_Request_ItemResultByIndex(i, details, caption, group, icon, &data, kBufferSize,
                                         &kind, 0, &flags);
    sum += data + caption[0];
  }
  PluginFunc_Inform_SearchEnds();
  return sum;
}

/// One search publishing and fetching a list of entries texts; the counter "results" says
/// how many results one iteration fetched, so the time per result is the time over it.
void Results(benchmark::State& state) {
  const auto entries = static_cast<std::size_t>(state.range(0));
  const auto text_bytes = static_cast<std::size_t>(state.range(1));
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  OnProcessAttach(desktop);
  Plugin().normal_icon_path = "C:\\Program Files\\Host\\Plugins\\QuibVault\\QuibVaultNormal.ico";
  Plugin().link_icon_path = "C:\\Program Files\\Host\\Plugins\\QuibVault\\QuibVaultUrl.ico";
  TSmartListView& list = AdvConfigForm->lvwClipboard;
  for (std::size_t i = 0; i < entries; ++i) {
    TListItem& item = list.Add();
    item.Caption.assign(text_bytes, static_cast<char>('a' + i % 26));
    if (i % 3 == 0) item.Caption.replace(0, 8, "https://");
    item.SubItems = {"December 11, 2026 01:33 PM", "notepad.exe"};
  }
  for (auto _ : state) benchmark::DoNotOptimize(SearchAndFetchAll());
  state.counters["results"] = static_cast<double>(entries);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries));
  OnUnload();
}

BENCHMARK(Results)
    ->ArgNames({"entries", "bytes"})
    ->ArgsProduct({{10, 9999}, {60, 300}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return quib::bench::RunBenchmarks(argc, argv); }
