#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "transport/serial_port.h"

// What the serial link's shared part (serial_write.cpp, serial_line.cpp)
// asks of each platform's port.

// The time one frame (with the end of a frame cut short before it) may take.
struct SerialWriteBudget {
    using Clock = std::chrono::steady_clock;
    int boundMs;
    std::optional<Clock::time_point> deadline;  // set by the writer when it starts counting

    // The line pushed back: milliseconds left to wait for its room (the
    // bound's clock starts at the first push-back); none left, with why.
    long long LeftAfterPushBack(std::string& why)
    {
        if (!deadline)
            deadline = Clock::now() + std::chrono::milliseconds(boundMs);
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0)
            why = "write timed out after " + std::to_string(boundMs) + " ms";
        return left;
    }
};

// Writes as much of text as the line takes within the budget. The count
// written, with why it stopped short (empty when all went).
std::size_t WriteSerialWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget, std::string& why);

// A line of this computer (a serial port, a USB adapter, a pseudo-terminal):
// each platform's own, behind the serial port's functions of the same names
// (serial_port.h), which take a serial device server's line elsewhere.
int OpenLocalLine(SerialPort& record);
int SetLocalLineParams(SerialPort& record, int baud);
int SetLocalLineTimeouts(SerialPort& record);
void CloseLocalLine(SerialPort& record);
std::size_t WriteLocalLineWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                 std::string& why);
bool WaitLocalLineInput(SerialPort& record, int ms);
bool ReadLocalLineInput(SerialPort& record);

// Tells the port's observer of a frame written or failed, or of bytes read.
void ReportSerialEvent(SerialPort& record, TrafficKind kind, std::string_view bytes, std::size_t written,
                       std::string_view note);
// The same, at a time the caller read: lines read together came at one time.
void ReportSerialEvent(SerialPort& record, TrafficKind kind, std::string_view bytes, std::size_t written,
                       std::string_view note, std::chrono::system_clock::time_point time);
// What the device sent: to the record's reader, else told to the observer.
void TakeSerialInput(SerialPort& record, std::string_view bytes);
