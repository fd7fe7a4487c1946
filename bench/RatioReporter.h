#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the runs as usual and keeps each one's real time per iteration, so
// that a benchmark program can print the engine's time as a ratio to the
// library it is compared with.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 for a benchmark that did not run.
    double Find(const std::string& name) const
    {
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> mTimes;
};
