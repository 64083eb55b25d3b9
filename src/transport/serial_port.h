#pragma once

#include <string>
#include <string_view>

#include <termios.h>

// The serial port in use: the open device's descriptor, or none (-1).
struct SerialPort {
    int hPort = -1;
};

// Line settings and write bound of the direct connection.
inline constexpr int kSerialWriteMsPerChar = 10;
inline constexpr int kSerialWriteMsConstant = 50;

// Port n is the device named by MORVANE_COM<n> when that variable is set,
// else /dev/ttyS<n-1>.
std::string SerialDeviceName(int portNumber);

// Opens the port exclusively for reading and writing and prints the attempt
// on standard output. Returns the port number, or -1.
int OpenSerialPort(int portNumber, SerialPort& record);
// 8 data bits, even parity, one stop bit, raw, at the given rate. 0 or -1.
int SetSerialParams(SerialPort& record, int baud);
// Writes are bounded per frame (see WriteSerialFrame); reads are never made.
int SetSerialTimeouts(SerialPort& record);
// Closes the port if the record holds one.
void CloseSerialPort(SerialPort& record);
// Writes the frame, giving up after 10 ms per character + 50 ms.
void WriteSerialFrame(SerialPort& record, std::string_view frame);

// The settings handed to the kernel: the port's current ones with 8 data
// bits, even parity, one stop bit, no line processing in either direction and
// the receiver on. Flow control and everything else stay as read.
termios SerialLineSettings(const termios& current);

// The termios speed constant for a standard rate, or 0 when the rate has none.
speed_t StandardSpeed(int baud);
