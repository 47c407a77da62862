// The cost of one capture (every rule but the source lookup, which the same foreground window
// skips, and the sound, which is off) with 10 and with 9,999 entries of 1 KB: the list is
// scanned once, so the ratio shows what the scan and the trim cost. Prints figures only.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchMain.h"
#include "capture/Capture.h"
#include "platform/sim/SimDesktop.h"
#include "ui/AdvConfigFormUnit.h"

namespace {

using namespace quib;

constexpr std::size_t kTextBytes = 1024;
/// Texts copied in turn; more than the list holds, so each one is new when it comes again.
constexpr std::size_t kCopies = 20000;

/// A 1 KB text unlike any other of the run: its number in front, so texts differ early
/// the way real ones do, and all of the same length, the costly case for comparing.
std::string Text(std::size_t number) {
  std::string text = std::to_string(number) + ":";
  text.resize(kTextBytes, static_cast<char>('a' + number % 26));
  return text;
}

/// One capture of a new text into a list held at its maximum of entries.
void Capture(benchmark::State& state) {
  const auto entries = static_cast<std::size_t>(state.range(0));
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form(desktop, host);
  form.txtMaxLengthClips.Text = "9999";
  form.txtMaxNumberClips.Text = std::to_string(entries);
  form.cboDateFormat.ItemIndex = 0;
  sim.processes.foreground = sim.processes.AddWindow(7, "C:\\Tools\\Edit.exe");
  form.SetRecordingState(true);
  std::size_t next = 0;
  for (; next < entries; ++next) {
    TListItem& item = form.lvwClipboard.Add();
    item.Caption = Text(next);
    item.SubItems = {"December 11, 2026 01:33 PM", "Edit.exe"};
  }
  std::vector<std::string> copies;
  for (std::size_t i = 0; i < kCopies; ++i) copies.push_back(Text(next++));

  std::size_t copy = 0;
  for (auto _ : state) {
    sim.clipboard.CopyFromOtherProgram(copies[copy]);
    copy = (copy + 1) % kCopies;
  }
  if (form.lvwClipboard.Count() != entries) state.SkipWithError("the list did not stay at its maximum");
}

BENCHMARK(Capture)->ArgName("entries")->Arg(10)->Arg(9999)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return quib::bench::RunBenchmarks(argc, argv); }
