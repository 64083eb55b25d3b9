// A send on the direct route to a serial line on a serial device server in
// raw TCP mode ("tcp://"), against a plain write loop of the same frames on
// a TCP socket; a stand-in server on the loopback drains its side meanwhile.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>

#include <atomic>
#include <string>
#include <thread>

#include "bench/bench_main.h"
#include "bench/serial_row_presses.h"
#include "protocol/frames.h"

namespace {

// The server: takes one connection at a time and reads what comes as fast as it comes.
class DrainingServer {
public:
    DrainingServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 4);
        m_reader = std::thread([this] {
            char buffer[65536];
            while (!m_stop) {
                const int connection = accept(m_listener, nullptr, nullptr);
                if (connection < 0)
                    break;
                while (read(connection, buffer, sizeof buffer) > 0) {
                }
                close(connection);
            }
        });
    }
    ~DrainingServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);  // wakes the reader
        m_reader.join();
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

const std::string kFrame = BuildSerialFrame({0x20, 0x00, 0x05, 0x00});

void BM_PlainTcpWriteLoop(benchmark::State& state)
{
    DrainingServer server;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    usleep(10000);  // connected
    for (auto _ : state)
        benchmark::DoNotOptimize(send(fd, kFrame.data(), kFrame.size(), MSG_NOSIGNAL));
    state.SetItemsProcessed(state.iterations());
    close(fd);
}

void BM_SerialServerSendHandler(benchmark::State& state)
{
    DrainingServer server;
    setenv("MORVANE_COM1", ("tcp://127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    TimeSerialRowPresses(state, "20 00 05 00", "the server's line did not open");
}

BENCHMARK(BM_PlainTcpWriteLoop)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_SerialServerSendHandler)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    RunOnOneProcessor();
    return RunBenchmarksWithRatios(argc, argv, {{"BM_SerialServerSendHandler/min_time:0.200/repeats:15_median",
                                                 "BM_PlainTcpWriteLoop/min_time:0.200/repeats:15_median", true, 0.9}});
}
