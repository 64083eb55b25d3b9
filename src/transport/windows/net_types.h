#pragma once

// What the transport's interfaces name of the system, on Windows. Only the
// address type is taken from the system here, so that the logic's files do
// not see the rest of the Windows headers.
#include <inaddr.h>  // in_addr

#include <cstdint>

using SocketHandle = std::intptr_t;  // a SOCKET; INVALID_SOCKET reads as -1
inline constexpr SocketHandle kNoSocket = -1;
using SerialHandle = std::intptr_t;  // a HANDLE; INVALID_HANDLE_VALUE reads as -1
inline constexpr SerialHandle kNoSerialHandle = -1;
inline constexpr int kDontRouteFlag = 0x4;  // MSG_DONTROUTE; checked where Windows Sockets is included
