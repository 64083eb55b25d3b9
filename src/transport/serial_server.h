#pragma once

#include <string>
#include <string_view>

#include "transport/serial_platform.h"
#include "transport/serial_server_name.h"
#include "transport/telnet_com_port.h"

// How long the server may take to accept the connection, and to confirm
// the line's settings.
inline constexpr int kServerConnectMs = 3000;
inline constexpr int kServerSettingsMs = 1500;

// The line on a server, behind the serial port's functions: the record's
// handle is the connection's socket.
class SerialServerLine {
public:
    explicit SerialServerLine(SerialServerName name) : m_name(std::move(name)) {}

    int Open(SerialPort& record);
    // RFC 2217: the speed, 8 data bits, the record's parity, one stop bit, no
    // flow control, as far as the server confirms them (a server that
    // confirms nothing of an option it cannot carry out is taken at its
    // word). Raw TCP: the server's own settings stand.
    int SetParams(SerialPort& record, int baud);
    std::size_t WriteWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget, std::string& why);
    bool Read(SerialPort& record);
    bool Wait(SerialPort& record, int ms);
    void Close(SerialPort& record);

private:
    // Bytes as they are on the stream, within the budget: the count sent.
    std::size_t Send(SerialPort& record, std::string_view wire, SerialWriteBudget& budget, std::string& why);
    // Telnet commands, within the settings' bound.
    bool SendCommands(SerialPort& record, std::string_view commands, std::string& why);
    // Reads what the server sent now; the line's data goes to data.
    bool Drain(SerialPort& record, std::string& data);
    bool Rfc2217() const { return m_name.protocol == SerialServerName::Protocol::Rfc2217; }

    SerialServerName m_name;
    TelnetReader m_telnet;
};
