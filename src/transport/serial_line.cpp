// The serial port's functions: a line of this computer goes to the
// platform's own port, a serial device server's to its connection.
#include "base/hot_path.h"
#include "transport/serial_platform.h"
#include "transport/serial_port.h"
#include "transport/serial_server.h"

int OpenSerialDevice(SerialPort& record)
{
    record.server.reset();
    if (!NamesSerialServer(record.device))
        return OpenLocalLine(record);
    std::string why;
    std::optional<SerialServerName> name = ParseSerialServerName(record.device, why);
    if (!name) {
        record.failure = why;
        return -1;
    }
    auto line = std::make_shared<SerialServerLine>(std::move(*name));
    if (line->Open(record) != 0)
        return -1;
    record.server = std::move(line);
    return 0;
}

int SetSerialParams(SerialPort& record, int baud)
{
    return record.server ? record.server->SetParams(record, baud) : SetLocalLineParams(record, baud);
}

int SetSerialTimeouts(SerialPort& record) { return record.server ? 0 : SetLocalLineTimeouts(record); }

void CloseSerialPort(SerialPort& record)
{
    if (record.server) {
        record.server->Close(record);
        record.server.reset();
        return;
    }
    CloseLocalLine(record);
}

MORVANE_HOT_PATH std::size_t WriteSerialWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                               std::string& why)
{
    return record.server ? record.server->WriteWithin(record, text, budget, why)
                         : WriteLocalLineWithin(record, text, budget, why);
}

bool WaitSerialInput(SerialPort& record, int ms)
{
    return record.server ? record.server->Wait(record, ms) : WaitLocalLineInput(record, ms);
}

bool ReadSerialInput(SerialPort& record)
{
    return record.server ? record.server->Read(record) : ReadLocalLineInput(record);
}
