// A console reporter that also keeps each benchmark's real time per
// iteration, so a benchmark can print its ratio to the reference last.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace sv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of a benchmark that ran, else 0.
    double time(const std::string& name) const {
        const auto found = seconds.find(name);
        return found == seconds.end() ? 0 : found->second;
    }

    std::map<std::string, double> seconds;
};

// Registers a benchmark that runs a fixed number of iterations in real time,
// reported in milliseconds.
inline void addTimed(const char* name, void (*run)(benchmark::State&), int iterations) {
    benchmark::RegisterBenchmark(name, run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
}

// The name Google Benchmark gives a run registered by addTimed.
inline std::string timedRunName(const std::string& name, int iterations) {
    return name + "/iterations:" + std::to_string(iterations) + "/real_time";
}

// ours / reference, or 0 when the reference did not run.
inline double ratio(double ours, double reference) {
    return reference > 0 ? ours / reference : 0.0;
}

}  // namespace sv::bench
