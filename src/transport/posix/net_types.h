#pragma once

// What the transport's interfaces name of the system, on POSIX systems.
#include <netinet/in.h>  // in_addr
#include <sys/socket.h>  // MSG_DONTROUTE

using SocketHandle = int;  // a descriptor
inline constexpr SocketHandle kNoSocket = -1;
using SerialHandle = int;  // a descriptor
inline constexpr SerialHandle kNoSerialHandle = -1;
inline constexpr int kDontRouteFlag = MSG_DONTROUTE;
