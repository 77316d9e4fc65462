// The display of a benchmark program in the format --benchmark_format names
// (console, csv or json), keeping every run for the program's own summary.
// The CSV display takes its columns from the first runs it is given and
// stops at a counter they lack, so in CSV and JSON every run is handed over
// at the end in one batch: a program whose benchmarks report different
// counters prints one table, a run without a counter leaving its cell empty.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace bench_report {

class Reporter : public benchmark::BenchmarkReporter {
 public:
  // Every run reported so far, aggregates included.
  std::vector<Run> runs;

  // True when the display is the console's; a summary then goes to stdout,
  // else to stderr so that stdout stays one CSV or JSON document.
  bool Console() const { return !shown_ || dynamic_cast<benchmark::ConsoleReporter *>(shown_.get()) != nullptr; }

  bool ReportContext(const Context &context) override {
    // Made once the command line's flags are read.
    shown_.reset(benchmark::CreateDefaultDisplayReporter());
    shown_->SetOutputStream(&GetOutputStream());
    shown_->SetErrorStream(&GetErrorStream());
    return shown_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run> &batch) override {
    runs.insert(runs.end(), batch.begin(), batch.end());
    if (Console()) shown_->ReportRuns(batch);
  }
  void Finalize() override {
    if (!Console() && !runs.empty()) shown_->ReportRuns(runs);
    shown_->Finalize();
  }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
};

// Runs the benchmarks the command line picks with reporter as the display.
inline void Run(int *argc, char **argv, Reporter *reporter) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return;
  benchmark::RunSpecifiedBenchmarks(reporter);
  benchmark::Shutdown();
}

}  // namespace bench_report
