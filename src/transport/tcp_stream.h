#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "net_types.h"

// A TCP connection to a serial device server, never blocking: what each
// platform's sockets give the serial line over the network.

struct TcpConnection {
    SocketHandle socket = kNoSocket;
    std::string failure;  // why there is none: the name not found, refused, no answer in time (the system's words)
};
// Connects to host (a name, an IPv4 or IPv6 address) and port within
// timeoutMs; the socket is then non-blocking.
TcpConnection ConnectTcp(const std::string& host, int port, int timeoutMs);

enum class TcpStatus { Done, NotNow, Closed, Failed };
struct TcpResult {
    TcpStatus status = TcpStatus::Done;
    std::size_t count = 0;  // bytes sent or received, with Done
    std::string failure;    // with Failed: the system's words
};
TcpResult SendTcp(SocketHandle socket, std::string_view bytes);
TcpResult ReceiveTcp(SocketHandle socket, char* buffer, std::size_t size);
// Waits at most ms for the socket to take bytes (forWriting) or to have some
// (or news of the connection's end): true when it has.
bool WaitTcp(SocketHandle socket, bool forWriting, int ms);
void CloseTcp(SocketHandle socket);
