#pragma once

// The socket calls shared by both platforms' transport (inet_pton,
// getaddrinfo), on POSIX systems.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

inline const char* LookupErrorText(int status) { return status == EAI_SYSTEM ? "name lookup failed" : gai_strerror(status); }
