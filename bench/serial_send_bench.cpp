// A send on the direct route into a pseudo-terminal, against a plain write
// loop of the same frames; a reader drains the other side meanwhile.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QApplication>

#include <atomic>
#include <thread>

#include "bench/bench_main.h"
#include "bench/serial_row_presses.h"
#include "protocol/frames.h"

namespace {

// The device's other side, read as fast as it fills.
class DrainedPty {
public:
    DrainedPty()
    {
        char name[128] = {};
        openpty(&m_master, &m_slave, name, nullptr, nullptr);
        m_path = name;
        m_reader = std::thread([this] {
            char buffer[4096];
            while (!m_stop)
                if (read(m_master, buffer, sizeof buffer) <= 0)
                    break;
        });
    }
    ~DrainedPty()
    {
        m_stop = true;
        close(m_slave);  // wakes the reader
        m_reader.join();
        close(m_master);
    }
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

const std::string kFrame = BuildSerialFrame({0x20, 0x00, 0x05, 0x00});

void BM_PlainWriteLoop(benchmark::State& state)
{
    DrainedPty device;
    // Opened as the program opens a port: writes that never block.
    const int fd = open(device.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    for (auto _ : state)
        benchmark::DoNotOptimize(write(fd, kFrame.data(), kFrame.size()));
    state.SetItemsProcessed(state.iterations());
    close(fd);
}

void BM_SerialSendHandler(benchmark::State& state)
{
    DrainedPty device;
    setenv("MORVANE_COM1", device.Path().c_str(), 1);
    TimeSerialRowPresses(state, "20 00 05 00", "the port did not open");
}

BENCHMARK(BM_PlainWriteLoop)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_SerialSendHandler)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    RunOnOneProcessor();
    return RunBenchmarksWithRatios(argc, argv, {{"BM_SerialSendHandler/min_time:0.200/repeats:15_median",
                                                 "BM_PlainWriteLoop/min_time:0.200/repeats:15_median", true, 0.9}});
}
