// The native benchmarks' common main: seven repetitions reported as aggregates unless the
// command line says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace quib::bench {

/// Runs every registered benchmark; 1 when the command line holds an unknown argument.
inline int RunBenchmarks(int argc, char** argv) {
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=7"),
                          const_cast<char*>("--benchmark_report_aggregates_only=true")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace quib::bench
