// Frames to a CAN adapter (slcan) from the window's send button, against a
// plain write loop of the same lines on a pseudo-terminal. The adapter's
// stand-in answers CR to every line, as an adapter does, while both run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QApplication>

#include <atomic>
#include <thread>

#include "bench/bench_main.h"
#include "bench/serial_row_presses.h"
#include "protocol/slcan.h"
#include "transport/posix/port_mapping.h"

namespace {

// An adapter on the pty's far side: CR for every line it reads. An answer
// nobody reads is dropped once the line's buffer is full.
class AnsweringAdapter {
public:
    AnsweringAdapter()
    {
        char name[128] = {};
        openpty(&m_master, &m_slave, name, nullptr, nullptr);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_path = name;
        m_reader = std::thread([this] {
            char buffer[4096];
            char answers[4096];
            while (!m_stop) {
                pollfd p{m_master, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t got = read(m_master, buffer, sizeof buffer);
                if (got <= 0)
                    continue;
                std::size_t lines = 0;
                for (ssize_t i = 0; i < got; ++i)
                    if (buffer[i] == '\r')
                        answers[lines++] = '\r';
                if (lines > 0 && write(m_master, answers, lines) < 0) {
                }
            }
        });
    }
    ~AnsweringAdapter()
    {
        m_stop = true;
        m_reader.join();
        close(m_slave);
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

const std::string kLine = SlcanDataFrame(0x614, std::vector<std::uint8_t>{0x20, 0x00, 0x45, 0x05});

void BM_PlainWriteLoop(benchmark::State& state)
{
    AnsweringAdapter adapter;
    const int fd = open(adapter.Path().c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    for (auto _ : state)
        benchmark::DoNotOptimize(write(fd, kLine.data(), kLine.size()));
    state.SetItemsProcessed(state.iterations());
    close(fd);
}

void BM_AdapterSendHandler(benchmark::State& state)
{
    AnsweringAdapter adapter;
    setenv("MORVANE_COM1", adapter.Path().c_str(), 1);
    UseStoredPortMapping({}, {{1, CanBitRate::k500}});
    TimeSerialRowPresses(state, "20 00 45 05", "the adapter did not open");
}

BENCHMARK(BM_PlainWriteLoop)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdapterSendHandler)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    RunOnOneProcessor();
    return RunBenchmarksWithRatios(argc, argv, {{"BM_AdapterSendHandler/min_time:0.200/repeats:15_median",
                                                 "BM_PlainWriteLoop/min_time:0.200/repeats:15_median", true, 0.9}});
}
