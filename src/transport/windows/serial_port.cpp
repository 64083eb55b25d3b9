#include "transport/serial_port.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/diagnostic_text.h"
#include "transport/serial_platform.h"
#include "transport/windows/can_adapter_ports.h"
#include "transport/windows/system_error_text.h"

namespace {

HANDLE AsHandle(SerialHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Ports open now, so that an ending the window does not see can still close them.
std::vector<SerialHandle>& OpenPorts()
{
    static auto* ports = new std::vector<SerialHandle>;
    return *ports;
}

std::string OpenFailureReason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no such device";
    case ERROR_ACCESS_DENIED: return "in use by another program, or access denied";
    default: return SystemErrorText(error);
    }
}

int Fail(SerialPort& record, std::string reason)
{
    record.failure = std::move(reason);
    return -1;
}

}  // namespace

// COM numbers are the system's own names for its ports, but where the port
// settings give a port a line elsewhere.
std::string SerialDeviceName(int portNumber)
{
    const auto remote = StoredRemoteLines().find(portNumber);
    if (remote != StoredRemoteLines().end())
        return remote->second;
    return "\\\\.\\COM" + std::to_string(portNumber);
}

std::optional<CanBitRate> CanAdapterRateOf(int portNumber)
{
    const auto marked = StoredCanAdapters().find(portNumber);
    if (marked == StoredCanAdapters().end())
        return std::nullopt;
    return marked->second;
}

int OpenLocalLine(SerialPort& record)
{
    record.failure.clear();
    record.unsentRest.clear();
    record.lost = false;
    const HANDLE port = CreateFileA(record.device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return Fail(record, OpenFailureReason(GetLastError()));
    SetupComm(port, 128, 128);
    record.hPort = reinterpret_cast<SerialHandle>(port);
    OpenPorts().push_back(record.hPort);
    return 0;
}

int SetLocalLineParams(SerialPort& record, int baud)
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (!GetCommState(AsHandle(record.hPort), &settings))
        return Fail(record, "the port's settings could not be read: " + SystemErrorText(GetLastError()));
    settings.fAbortOnError = TRUE;
    // The line as the Linux port sets it, whatever the port held before:
    // binary, no software flow control either way (a device's stray XOFF
    // must not silence the frames), nothing stripped or replaced in what
    // arrives, DSR ignored as CLOCAL ignores the modem lines. Hardware flow
    // control (CTS, RTS) stays as the port has it, as on Linux.
    settings.fBinary = TRUE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fTXContinueOnXoff = TRUE;
    settings.fNull = FALSE;
    settings.fErrorChar = FALSE;
    settings.fOutxDsrFlow = FALSE;
    settings.fDsrSensitivity = FALSE;
    settings.BaudRate = static_cast<DWORD>(baud);
    settings.ByteSize = 8;
    settings.Parity = record.evenParity ? EVENPARITY : NOPARITY;
    settings.StopBits = ONESTOPBIT;
    const bool set = SetCommState(AsHandle(record.hPort), &settings);
    const DWORD error = GetLastError();
    // A stray XOFF from the device may have stopped output while the port
    // still obeyed it.
    EscapeCommFunction(AsHandle(record.hPort), SETXON);
    if (set)
        return 0;
    // A driver that cannot hold even parity (a pseudo-terminal behind Wine,
    // some USB adapters) refuses the whole call yet takes the rest: what
    // matters is read back, as on Linux, and parity alone may be missing.
    DCB held{};
    held.DCBlength = sizeof held;
    if (GetCommState(AsHandle(record.hPort), &held) && held.BaudRate == settings.BaudRate && held.ByteSize == 8 &&
        held.StopBits == ONESTOPBIT) {
        if (held.Parity != settings.Parity)
            ReportOnStderr(record.device + ": the driver does not hold even parity; frames go out without parity");
        return 0;
    }
    return Fail(record, "settings refused (" + std::to_string(baud) + (record.evenParity ? " bps, 8E1): " : " bps, 8N1): ") +
                            SystemErrorText(error));
}

int SetLocalLineTimeouts(SerialPort& record)
{
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(AsHandle(record.hPort), &timeouts))
        return Fail(record, "the port's timeouts could not be read: " + SystemErrorText(GetLastError()));
    timeouts.ReadIntervalTimeout = 50;
    timeouts.ReadTotalTimeoutMultiplier = 10;
    timeouts.ReadTotalTimeoutConstant = 50;
    timeouts.WriteTotalTimeoutMultiplier = kSerialWriteMsPerChar;
    timeouts.WriteTotalTimeoutConstant = kSerialWriteMsConstant;
    if (!SetCommTimeouts(AsHandle(record.hPort), &timeouts))
        return Fail(record, "timeouts refused: " + SystemErrorText(GetLastError()));
    return 0;
}

void CloseLocalLine(SerialPort& record)
{
    if (record.hPort == kNoSerialHandle)
        return;
    CloseHandle(AsHandle(record.hPort));
    std::erase(OpenPorts(), record.hPort);
    record.hPort = kNoSerialHandle;
    record.unsentRest.clear();
    record.lost = false;
}

void ReleaseAllSerialPorts()
{
    for (SerialHandle port : OpenPorts())
        CloseHandle(AsHandle(port));
    OpenPorts().clear();
}

// The driver bounds each write by the port's timeouts (10 ms a character
// plus 50 ms), so a write here is one blocking call.
std::size_t WriteLocalLineWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget, std::string& why)
{
    DWORD written = 0;
    if (!WriteFile(AsHandle(record.hPort), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        // A port whose device went away (an adapter pulled) fails every
        // write from then on: it is closed and opened afresh.
        why = "write failed: " + SystemErrorText(GetLastError());
        record.lost = true;
    }
    else if (written < text.size())
        why = "write timed out after " + std::to_string(budget.boundMs) + " ms";
    return written;
}

// What waits in the driver's queue is read at once, never waited for: the
// count of waiting bytes is asked first, so the read's own timeouts never
// come into play and a frame being sent is never held up by a read. A port
// whose device went away (an adapter pulled) fails the question.
bool WaitLocalLineInput(SerialPort& record, int ms)
{
    // A COM port offers nothing to wait on without overlapped reads: the
    // input queue is looked at every few milliseconds instead.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
    while (record.hPort != kNoSerialHandle) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(AsHandle(record.hPort), &errors, &status) || status.cbInQue > 0)
            return true;  // input, or a failure the read will say
        if (GetTickCount64() >= until)
            return false;
        Sleep(2);
    }
    return false;
}

bool ReadLocalLineInput(SerialPort& record)
{
    char buffer[4096];
    while (record.hPort != kNoSerialHandle) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(AsHandle(record.hPort), &errors, &status)) {
            record.failure = "the device has gone: " + SystemErrorText(GetLastError());
            record.lost = true;
            return false;
        }
        if (status.cbInQue == 0)
            return true;
        const DWORD wanted = std::min<DWORD>(status.cbInQue, sizeof buffer);
        DWORD read = 0;
        if (!ReadFile(AsHandle(record.hPort), buffer, wanted, &read, nullptr)) {
            record.failure = "read failed: " + SystemErrorText(GetLastError());
            record.lost = true;
            return false;
        }
        if (read == 0)
            return true;
        TakeSerialInput(record, std::string_view(buffer, read));
    }
    return false;
}
