#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A peer on port 8000 that never reads: a figure and its floor pay the same
// delivery cost. Without room, every datagram is dropped on arrival, so each
// costs the same from the first to the last.
struct SilentGateway {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    explicit SilentGateway(bool withRoom = true)
    {
        if (!withRoom) {
            int none = 0;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &none, sizeof none);
        }
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(8000);
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    ~SilentGateway() { close(fd); }
    SilentGateway(const SilentGateway&) = delete;
    SilentGateway& operator=(const SilentGateway&) = delete;
};
