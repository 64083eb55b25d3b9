// What recording costs: an arrival read and recorded against the bare drain
// of the same datagram, and gateway sends with the traffic log against the
// same sends without it. Run inside a network namespace where 192.168.0.8 is
// local (scripts/bench.sh does).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <netinet/ip.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "app/morvane_window.h"
#include "bench/bench_main.h"
#include "bench/full_log.h"
#include "bench/silent_gateway.h"
#include "capture/traffic_file_writer.h"
#include "log/traffic_log.h"
#include "transport/client_sock.h"

namespace {

constexpr int kBatch = 256;  // arrivals queued, then drained, per round

// Sends a batch of flood-like datagrams (4 to 1499 bytes) to the endpoint's port.
class ArrivalSource {
public:
    explicit ArrivalSource(std::uint16_t port)
    {
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(port);
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~ArrivalSource() { close(m_fd); }
    void SendBatch()
    {
        for (int i = 0; i < kBatch; ++i, ++m_sent)
            sendto(m_fd, m_payload, 4 + (m_sent * 37) % 1496, 0, reinterpret_cast<sockaddr*>(&m_to), sizeof m_to);
    }

private:
    int m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in m_to{};
    char m_payload[1500] = {};
    std::size_t m_sent = 0;
};

void DrainBatches(benchmark::State& state, ITrafficObserver* observer)
{
    CClientSock endpoint;
    endpoint.Create(6501);
    int size = 1 << 22;
    setsockopt(endpoint.Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);  // a whole batch waits unharmed
    endpoint.SetObserver(observer);
    ArrivalSource source(6501);
    unsigned char head[17];
    for (auto _ : state) {
        state.PauseTiming();
        source.SendBatch();
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i)
            endpoint.Receive(head, sizeof head, 0);  // one read per arrival, as the window does
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The kernel's part of a recorded arrival: the same socket and its options,
// each datagram read whole with its sender, its destination and the drop
// count (what a record holds), and nothing kept. Against it the store's and
// the report's own cost shows, apart from the kernel's.
void BM_DrainWhatARecordReads(benchmark::State& state)
{
    CClientSock endpoint;
    endpoint.Create(6501);
    int size = 1 << 22;
    setsockopt(endpoint.Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ArrivalSource source(6501);
    static unsigned char whole[65536];
    for (auto _ : state) {
        state.PauseTiming();
        source.SendBatch();
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i) {
            sockaddr_in from{};
            iovec part{whole, sizeof whole};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t)) + CMSG_SPACE(sizeof(in_pktinfo))];
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            benchmark::DoNotOptimize(recvmsg(endpoint.Handle(), &message, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// A recording to disk as the log window makes it (디스크에 기록), while the benchmark runs.
class DiskRecording {
public:
    explicit DiskRecording(TrafficLogStore& log) : m_log(log)
    {
        std::string why;
        if (!m_writer.Open(kPath, why, TrafficFileFormat::Pcapng))
            std::fprintf(stderr, "%s\n", why.c_str());
        m_log.SetRecorder(&m_writer);
    }
    ~DiskRecording()
    {
        m_log.SetRecorder(nullptr);
        unlink(kPath);
    }

private:
    static constexpr const char* kPath = "/tmp/morvane-recording-bench.pcapng";
    TrafficLogStore& m_log;
    TrafficFileWriter m_writer{TrafficFileWriter::Writing::Beside};
};

void BM_BareDrain(benchmark::State& state) { DrainBatches(state, nullptr); }

void BM_DrainAndRecord(benchmark::State& state)
{
    TrafficLogStore log;
    FillTrafficLog(log);
    DrainBatches(state, &log);
}

void BM_DrainAndRecordToDisk(benchmark::State& state)
{
    TrafficLogStore log;
    FillTrafficLog(log);
    DiskRecording recording(log);
    DrainBatches(state, &log);
}

// The store's own part of a recorded arrival: the same flood's reports
// (4 to 1499 bytes) recorded into a full log, no socket.
void BM_RecordArrivalsOnly(benchmark::State& state)
{
    TrafficLogStore log;
    FillTrafficLog(log);
    static const std::vector<std::uint8_t> payload(1500);
    std::size_t sent = 0;
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i, ++sent)
            log.Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                     .kind = TrafficKind::Received,
                                     .route = CommandRoute::Gateway,
                                     .address = 0x7F000001,
                                     .port = 40000,
                                     .bytes = std::span(payload).first(4 + (sent * 37) % 1496)});
    state.SetItemsProcessed(state.iterations() * kBatch);
}

enum class Recording { None, Memory, Disk };

void GatewaySends(benchmark::State& state, Recording recording)
{
    SilentGateway gateway(false);
    MorvaneWindow window;
    CMorvaneDlg& dlg = window.Dlg();
    FillTrafficLog(window.TrafficLog());
    if (recording == Recording::None)
        dlg.SetTrafficObserver(nullptr);
    std::optional<DiskRecording> disk;
    if (recording == Recording::Disk)
        disk.emplace(window.TrafficLog());
    dlg.OnSelectGateway();
    dlg.Gateway().OnCanSet();  // row 1: FC 02 06, sent twice per press
    for (auto _ : state)
        dlg.OnSendRow(0);
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_GatewaySendsNotRecorded(benchmark::State& state) { GatewaySends(state, Recording::None); }
void BM_GatewaySendsRecorded(benchmark::State& state) { GatewaySends(state, Recording::Memory); }
void BM_GatewaySendsRecordedToDisk(benchmark::State& state) { GatewaySends(state, Recording::Disk); }

// The sends first: the drains leave a heap that has held a full log behind them.
// The drains' figures move with the machine's moments more than the sends':
// more and shorter repetitions, interleaved (scripts/bench.sh), so that a slow
// moment falls on each of them alike.
BENCHMARK(BM_GatewaySendsNotRecorded)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GatewaySendsRecorded)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GatewaySendsRecordedToDisk)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDrain)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrainAndRecord)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrainWhatARecordReads)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrainAndRecordToDisk)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordArrivalsOnly)->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_DrainAndRecord/min_time:0.200/repeats:15_median", "BM_BareDrain/min_time:0.200/repeats:15_median", false,
          1.3},
         // The same aim for what the program adds to the kernel's part alone.
         {"BM_DrainAndRecord/min_time:0.200/repeats:15_median",
          "BM_DrainWhatARecordReads/min_time:0.200/repeats:15_median", false, 1.3},
         {"BM_GatewaySendsRecorded/min_time:0.500/repeats:5_median",
          "BM_GatewaySendsNotRecorded/min_time:0.500/repeats:5_median", true, 0.9},
         // Recording to disk as well: within 0.9 of recording to memory only.
         {"BM_GatewaySendsRecordedToDisk/min_time:0.500/repeats:5_median",
          "BM_GatewaySendsRecorded/min_time:0.500/repeats:5_median", true, 0.9},
         {"BM_DrainAndRecordToDisk/min_time:0.200/repeats:15_median",
          "BM_DrainAndRecord/min_time:0.200/repeats:15_median", true, 0.9}});
}
