#pragma once

#include <string>

#include <termios.h>

// The line settings of a POSIX serial port, as the port is opened with them.

// The settings handed to the kernel: the port's current ones with 8 data
// bits, even parity, one stop bit, no line processing and no software flow
// control in either direction, and the receiver on. Hardware flow control
// and everything else stay as read.
// Without parity where evenParity is false (a CAN adapter).
termios SerialLineSettings(const termios& current, bool evenParity = true);

// What the device did not take of the settings that matter, read back from
// it; empty when it holds them all. Parity is not among them: ptys and some
// USB adapters cannot hold even parity and still carry frames.
std::string LineSettingsNotHeld(const termios& held);

// The termios speed constant for a standard rate, or 0 when the rate has none.
speed_t StandardSpeed(int baud);
