#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints the runs as usual and keeps every repetition's real time per
// iteration, so that a benchmark program can print the engine's time as a
// ratio to the library it is compared with. The repetitions of all
// benchmarks run interleaved in random order, so a machine whose speed drifts
// shifts both sides of a ratio alike; the minimum and the median are printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Runs the registered benchmarks with interleaved repetitions unless the
    // command line asks otherwise. Returns false on unknown arguments.
    static bool RunAll(int argc, char** argv, RatioReporter& reporter, int repetitions = 9)
    {
        std::vector<std::string> words(argv, argv + argc);
        auto given = [&](const char* prefix) {
            return std::any_of(words.begin(), words.end(),
                               [&](const std::string& w) { return w.rfind(prefix, 0) == 0; });
        };
        if (!given("--benchmark_repetitions")) {
            words.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
        }
        if (!given("--benchmark_enable_random_interleaving")) {
            words.push_back("--benchmark_enable_random_interleaving=true");
        }
        if (!given("--benchmark_min_time")) {
            words.push_back("--benchmark_min_time=0.05");
        }
        std::vector<char*> args;
        for (std::string& w : words) {
            args.push_back(w.data());
        }
        int count = static_cast<int>(args.size());
        args.push_back(nullptr);
        benchmark::Initialize(&count, args.data());
        if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
            return false;
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Each repetition is kept; only the summaries are printed.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                mTimes[run.run_name.str()].push_back(run.GetAdjustedRealTime());
                for (const auto& counter : run.counters) {
                    mCounters[run.run_name.str()][counter.first].push_back(counter.second.value);
                }
            }
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
    }

    // The fastest repetition's time; 0 for a benchmark that did not run.
    double Min(const std::string& name) const
    {
        const std::vector<double>* times = Times(name);
        return times == nullptr ? 0.0 : *std::min_element(times->begin(), times->end());
    }

    double Median(const std::string& name) const
    {
        const std::vector<double>* times = Times(name);
        return times == nullptr ? 0.0 : MedianOf(*times);
    }

    // A counter's value in every repetition; empty when none was kept.
    std::vector<double> Counter(const std::string& name, const std::string& counter) const
    {
        const auto run = mCounters.find(name);
        if (run == mCounters.end()) {
            return {};
        }
        const auto values = run->second.find(counter);
        return values == run->second.end() ? std::vector<double>() : values->second;
    }

    static double MedianOf(std::vector<double> values)
    {
        if (values.empty()) {
            return 0.0;
        }
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    // One line: "label  min X  median Y" of own time / reference time (a
    // time ratio, below 1 is faster) or of reference time / own time (a
    // speed ratio, above 1 is faster). A goal of 0 is none.
    enum class Kind { Time, Speed };
    void PrintRatio(const std::string& label, const std::string& own, const std::string& reference, Kind kind,
                    double goal) const
    {
        const std::vector<double>* ownTimes = Times(own);
        const std::vector<double>* refTimes = Times(reference);
        PrintRatioOf(label, ownTimes != nullptr ? *ownTimes : std::vector<double>(),
                     refTimes != nullptr ? *refTimes : std::vector<double>(), kind, goal);
    }

    // The same line for any quantity measured on both sides (memory, for
    // one): Time when less is better, Speed when more is.
    static void PrintRatioOf(const std::string& label, const std::vector<double>& own,
                             const std::vector<double>& reference, Kind kind, double goal)
    {
        const double ownMin = own.empty() ? 0.0 : *std::min_element(own.begin(), own.end());
        const double refMin = reference.empty() ? 0.0 : *std::min_element(reference.begin(), reference.end());
        if (ownMin <= 0.0 || refMin <= 0.0) {
            std::printf("  %-44s not run\n", label.c_str());
            return;
        }
        const double ownMedian = MedianOf(own);
        const double refMedian = MedianOf(reference);
        const bool time = kind == Kind::Time;
        const double min = time ? ownMin / refMin : refMin / ownMin;
        const double median = time ? ownMedian / refMedian : refMedian / ownMedian;
        if (goal <= 0.0) {
            std::printf("  %-44s %s  min %5.2f  median %5.2f\n", label.c_str(), time ? "time " : "speed", min, median);
            return;
        }
        std::printf("  %-44s %s  min %5.2f  median %5.2f   goal %s %.2f\n", label.c_str(), time ? "time " : "speed",
                    min, median, time ? "<=" : ">=", goal);
    }

private:
    const std::vector<double>* Times(const std::string& name) const
    {
        const auto it = mTimes.find(name);
        return it == mTimes.end() || it->second.empty() ? nullptr : &it->second;
    }

    std::map<std::string, std::vector<double>> mTimes;
    std::map<std::string, std::map<std::string, std::vector<double>>> mCounters;
};
