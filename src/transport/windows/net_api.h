#pragma once

// The socket calls shared by both platforms' transport (inet_pton,
// getaddrinfo), from Windows Sockets.
#include <winsock2.h>
#include <ws2tcpip.h>

inline const char* LookupErrorText(int status) { return gai_strerrorA(status); }
