#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net_types.h"
#include "protocol/slcan.h"
#include "transport/traffic_observer.h"

class RemoteSerialLine;

// The serial port in use: the open device's descriptor, or none (-1), the
// device it names, and why the last open, configuration or write failed
// (empty when it worked), in words for standard error and the traffic log.
// The device is a line of this computer, or a line elsewhere (a serial
// device server's "tcp://HOST:PORT"; see serial_places.h), whose connection
// the handle then is.
struct SerialPort {
    SerialHandle hPort = kNoSerialHandle;
    int number = 0;  // n of COMn
    std::string device;
    std::string failure;
    // The end of a frame whose write timed out half-way: it goes out before
    // the next frame, so the device never sees a frame cut short.
    std::string unsentRest;
    // Who is told of every frame written or failed and every byte read.
    ITrafficObserver* observer = nullptr;
    // The route its traffic is told on: a Tavik device's ASCII frames, or a CAN adapter's lines.
    CommandRoute route = CommandRoute::Serial;
    // 8E1, as Tavik devices speak; a CAN adapter speaks 8N1.
    bool evenParity = true;
    // Who reads what the device sends, when not the observer as it comes (a
    // CAN adapter's lines are read first).
    std::function<void(std::string_view)> input;
    // The device has gone (the line hung up, or a read or write failed for
    // good, as when a USB adapter is pulled): the descriptor will never work
    // again, and the port is to be closed and opened afresh.
    bool lost = false;
    // The line elsewhere while the device is one.
    std::shared_ptr<RemoteSerialLine> remote;
};

// Line settings and write bound of the direct connection.
inline constexpr int kSerialWriteMsPerChar = 10;
inline constexpr int kSerialWriteMsConstant = 50;

// Port n is the device named by MORVANE_COM<n> when that variable is set,
// else the device stored for COMn in the port settings, else /dev/ttyS<n-1>.
std::string SerialDeviceName(int portNumber);
// The CAN bus's bit rate when the port settings mark COMn as a CAN adapter
// (slcan); none for a port of a directly wired device.
std::optional<CanBitRate> CanAdapterRateOf(int portNumber);

// Opens record.device exclusively for reading and writing, saying nothing:
// 0, or -1 with the reason in the record.
int OpenSerialDevice(SerialPort& record);
// Opens the port exclusively for reading and writing and prints the attempt
// on standard output. Returns the port number, or -1 with the reason in the record.
int OpenSerialPort(int portNumber, SerialPort& record);
// 8 data bits, even parity (none where the record says so), one stop bit,
// raw, no software flow control, at the given rate. 0, or -1 with the reason
// in the record.
int SetSerialParams(SerialPort& record, int baud);
// Writes are bounded per frame (see WriteSerialFrame); reads never wait.
int SetSerialTimeouts(SerialPort& record);
// Closes the port if the record holds one, giving up its exclusive use.
void CloseSerialPort(SerialPort& record);

struct SerialWriteResult {
    std::size_t written = 0;  // characters that went out
    bool complete = false;    // the whole frame went out
};
// Writes the frame, giving up after 10 ms per character + 50 ms, the reason
// then left in the record. What the device has taken in cannot be called
// back, so a frame cut short by the bound is finished before the next frame
// starts, within that frame's bound; while it cannot be finished, no new
// frame is started. Nothing already handed to the driver is thrown away.
SerialWriteResult WriteSerialFrame(SerialPort& record, std::string_view frame);

// Reads what the device has sent, without waiting, and tells the observer.
// An empty read only means nothing came yet. False when the device has gone
// (hung up, or the read failed): then the record is marked lost, with the
// reason. Nothing is written, and no write waits for it.
bool ReadSerialInput(SerialPort& record);

// Waits at most ms milliseconds for the device to send something (or fail):
// true when a read would now find something to say.
bool WaitSerialInput(SerialPort& record, int ms);

// Gives up every port still open: the program is ending some other way than
// through its window (a lost display connection).
void ReleaseAllSerialPorts();
