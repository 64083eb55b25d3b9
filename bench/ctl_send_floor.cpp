// The floor of morvanectl's send: a program that only opens a UDP socket,
// binds port 6500 and sends the same bytes to the gateway's port 8000.
// Usage: ctl_send_floor ADDRESS HEXBYTES
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    unsigned char bytes[256];
    const std::size_t length = std::strlen(argv[2]) / 2;
    for (std::size_t i = 0; i < length && i < sizeof bytes; ++i) {
        const char pair[3] = {argv[2][2 * i], argv[2][2 * i + 1], 0};
        bytes[i] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(6500);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return 1;
    sockaddr_in gateway{};
    gateway.sin_family = AF_INET;
    gateway.sin_port = htons(8000);
    inet_pton(AF_INET, argv[1], &gateway.sin_addr);
    const bool sent = sendto(fd, bytes, length, MSG_DONTROUTE, reinterpret_cast<const sockaddr*>(&gateway),
                             sizeof gateway) >= 0;
    close(fd);
    return sent ? 0 : 1;
}
