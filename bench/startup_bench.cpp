// Start-up to the first painted main window, and peak memory: Morvane against
// a plain Qt window with the same 51 widgets, started alternately, medians of
// several runs each. Usage: bench_startup <dir-of-probes> [runs]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Figures {
    double startupMs;
    double peakKb;
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool RunOnce(const std::string& program, Figures& figures)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const long long started = MonotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char line[64] = {};
    const ssize_t n = read(out[0], line, sizeof line - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figures.startupMs = static_cast<double>(std::atoll(line) - started) / 1e6;
    figures.peakKb = static_cast<double>(usage.ru_maxrss);
    return true;
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// Each round starts both programs back to back, so the ratio within a round
// cancels what the machine was doing then; the median of those ratios is the figure.
void Report(const char* what, const std::vector<double>& figures, const std::vector<double>& floors, const char* unit,
            double aim)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < figures.size(); ++i)
        ratios.push_back(figures[i] / floors[i]);
    const double figure = Median(figures);
    const double floor = Median(floors);
    const double ratio = Median(ratios);
    std::printf("%s: median %.1f %s, floor median %.1f %s, median ratio within a round %.3f (aim <= %.2f) %s"
                " [quartiles of the ratio %.3f, %.3f]\n",
                what, figure, unit, floor, unit, ratio, aim, ratio <= aim ? "met" : "NOT MET", Quantile(ratios, 0.25),
                Quantile(ratios, 0.75));
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    // On the X server named by DISPLAY (Xvfb in scripts/bench.sh), else offscreen.
    const char* display = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", display != nullptr && *display != '\0' ? "xcb" : "offscreen", 0);
    std::vector<double> startup[2], peak[2];
    const std::string programs[2] = {dir + "/startup_probe_morvane", dir + "/startup_probe_floor"};
    for (int i = 0; i < runs + 1; ++i)
        for (int k = 0; k < 2; ++k) {
            const int p = (i + k) % 2;  // alternate which of the two starts first
            Figures figures{};
            if (!RunOnce(programs[p], figures)) {
                std::fprintf(stderr, "%s did not paint and end\n", programs[p].c_str());
                return 1;
            }
            if (i == 0)
                continue;  // the first round warms the file caches for both
            startup[p].push_back(figures.startupMs);
            peak[p].push_back(figures.peakKb);
        }
    std::printf("start-up to first paint and peak memory on the %s platform, medians of %d runs each\n",
                std::getenv("QT_QPA_PLATFORM"), runs);
    Report("start-up to first painted window", startup[0], startup[1], "ms", 1.0);
    Report("peak memory", peak[0], peak[1], "kB", 1.1);
    return 0;
}
