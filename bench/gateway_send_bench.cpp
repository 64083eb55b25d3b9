// The gateway route's send handler against a plain sendto loop of the same
// bytes to the same address, and the row codec's throughput. Run inside a
// network namespace where 192.168.0.8 is local (scripts/bench.sh does).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>

#include "app/morvane_window.h"
#include "bench/bench_main.h"
#include "bench/full_log.h"
#include "bench/silent_gateway.h"
#include "base/codec.h"

namespace {

void BM_PlainSendtoLoop(benchmark::State& state)
{
    SilentGateway gateway;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(8000);
    inet_pton(AF_INET, "192.168.0.8", &to.sin_addr);
    const unsigned char bytes[] = {0xFC, 0x02, 0x06};
    for (auto _ : state) {
        sendto(fd, bytes, sizeof bytes, MSG_DONTROUTE, reinterpret_cast<sockaddr*>(&to), sizeof to);
        sendto(fd, bytes, sizeof bytes, MSG_DONTROUTE, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    state.SetItemsProcessed(2 * state.iterations());  // datagrams
    close(fd);
}

void BM_GatewaySendHandler(benchmark::State& state)
{
    SilentGateway gateway;
    MorvaneWindow window;
    CMorvaneDlg& dlg = window.Dlg();
    FillTrafficLog(window.TrafficLog());
    dlg.OnSelectGateway();
    dlg.Gateway().OnCanSet();  // row 1: FC 02 06, sent twice per press
    for (auto _ : state)
        dlg.OnSendRow(0);
    state.SetItemsProcessed(2 * state.iterations());  // datagrams
}

void BM_ParseCommandRow(benchmark::State& state)
{
    const std::string row = "20 10 41 42 43 44 45 46 ";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseCommandRow(row));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}

BENCHMARK(BM_PlainSendtoLoop)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GatewaySendHandler)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseCommandRow);

}  // namespace

int main(int argc, char* argv[])
{
    return RunBenchmarksWithRatios(argc, argv, {{"BM_GatewaySendHandler/min_time:0.500/repeats:5_median",
                                                 "BM_PlainSendtoLoop/min_time:0.500/repeats:5_median", true, 0.9}});
}
