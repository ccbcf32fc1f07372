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

}  // namespace sv::bench
