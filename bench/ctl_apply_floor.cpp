// The floor of morvanectl's apply: a plain loop of the same sendto calls,
// the five steps' datagrams to each of the gateways, from port 6500.
// Usage: ctl_apply_floor GATEWAYS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "bench/ctl_bench_set.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int gateways = std::atoi(argv[1]);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(6500);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return 1;
    int failures = 0;
    // The datagrams made once; only the count byte differs from gateway to gateway.
    std::vector<BenchDatagram> datagrams = BenchDatagramsFor(0);
    for (int i = 0; i < gateways; ++i) {
        sockaddr_in gateway{};
        gateway.sin_family = AF_INET;
        gateway.sin_port = htons(8000);
        gateway.sin_addr.s_addr = htonl(BenchGatewayAddress(i));
        datagrams[kBenchCountDatagram].bytes.back() = static_cast<std::uint8_t>(i % 256);
        for (const BenchDatagram& datagram : datagrams)
            failures += sendto(fd, datagram.bytes.data(), datagram.bytes.size(), MSG_DONTROUTE,
                               reinterpret_cast<const sockaddr*>(&gateway), sizeof gateway) < 0;
    }
    close(fd);
    return failures == 0 ? 0 : 1;
}
