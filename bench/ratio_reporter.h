/*
 * Collects results while the benchmarks run and compares chosen pairs at the end. ReportRuns files
 * rates and times under each run's full name; Finalize looks up both names of a comparison,
 * divides and prints a verdict. A missed aim is only printed.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints Google Benchmark's usual table, then each figure against the floor
// measured in the same run, as a ratio with its aim.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Comparison {
        // Both names must equal benchmark_name() exactly, suffixes included, as in
        // BM_ExportPcapng/repeats:9_median.
        std::string figure;
        std::string floor;
        bool higherIsBetter;  // rates: the figure should reach the floor; times: stay below it
        double aim;
    };

    explicit RatioReporter(std::vector<Comparison> comparisons) : m_comparisons(std::move(comparisons)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                m_rates[run.benchmark_name()] = rate->second;
            // In the run's own time unit, so a figure and its floor must share one for their ratio
            // to hold.
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            m_units[run.benchmark_name()] = benchmark::GetTimeUnitString(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Comparison& c : m_comparisons) {
            const auto& table = c.higherIsBetter ? m_rates : m_times;
            const auto figure = table.find(c.figure);
            const auto floor = table.find(c.floor);
            // A name with no result, perhaps filtered out, drops its comparison silently.
            if (figure == table.end() || floor == table.end() || floor->second == 0)
                continue;
            const double ratio = figure->second / floor->second;
            // A rate of 95 against 100 gives 0.95 and meets 0.9; a time of 12 against 10 gives 1.2
            // and meets 1.5.
            const bool met = c.higherIsBetter ? ratio >= c.aim : ratio <= c.aim;
            std::printf("%s: %.4g %s, floor %s: %.4g, ratio %.3f (aim %s %.2f) %s\n", c.figure.c_str(),
                        figure->second, c.higherIsBetter ? "items/s" : m_units[c.figure].c_str(), c.floor.c_str(), floor->second, ratio,
                        c.higherIsBetter ? ">=" : "<=", c.aim, met ? "met" : "NOT MET");
        }
    }

private:
    std::vector<Comparison> m_comparisons;
    std::map<std::string, double> m_rates;
    std::map<std::string, double> m_times;
    std::map<std::string, std::string> m_units;  // of the times
};
