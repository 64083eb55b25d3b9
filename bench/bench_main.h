#pragma once

#include <QApplication>

#include "bench/ratio_reporter.h"

// Runs the registered benchmarks on the offscreen platform, then prints each
// comparison as a ratio against its floor.
inline int RunBenchmarksWithRatios(int argc, char* argv[], std::vector<RatioReporter::Comparison> comparisons)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(comparisons));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
