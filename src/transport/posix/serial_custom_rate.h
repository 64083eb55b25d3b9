#pragma once

// Sets an arbitrary input and output rate through the kernel's own interface
// (kept apart: its header cannot share a file with <termios.h>). 0 or -1.
int SetCustomSerialRate(int fd, int baud);
// Reads back the output rate the kernel holds, -1 on failure.
int GetSerialRate(int fd);
