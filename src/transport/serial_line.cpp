// The serial port's functions: a line of this computer goes to the
// platform's own port, a line elsewhere to its kind's connection.
#include "base/hot_path.h"
#include "transport/serial_places.h"
#include "transport/serial_platform.h"
#include "transport/serial_port.h"

int OpenSerialDevice(SerialPort& record)
{
    // Dropped before anything else, since the functions below pick their path by record.remote
    // alone. A connection left from an earlier open would take the writes and reads of a local
    // line opened now.
    record.remote.reset();
    const RemoteLineKind* kind = RemoteLineKindOf(record.device);
    if (kind == nullptr)
        return OpenLocalLine(record);
    // A badly formed name ends here with its reason in the record, before any connection is tried.
    if (std::string why = kind->problem(record.device); !why.empty()) {
        record.failure = std::move(why);
        return -1;
    }
    std::shared_ptr<RemoteSerialLine> line = kind->make(record.device);
    if (!line) {
        record.failure = "not a line of its kind";
        return -1;
    }
    // Until Open succeeds the connection is held only by this function, so after a failure
    // record.remote stays null and later calls on the record take the local path.
    if (line->Open(record) != 0)
        return -1;
    record.remote = std::move(line);
    return 0;
}

int SetSerialParams(SerialPort& record, int baud)
{
    return record.remote ? record.remote->SetParams(record, baud) : SetLocalLineParams(record, baud);
}

// A remote line has no timeouts to set, so it reports success and leaves the record alone.
int SetSerialTimeouts(SerialPort& record) { return record.remote ? 0 : SetLocalLineTimeouts(record); }

void CloseSerialPort(SerialPort& record)
{
    if (record.remote) {
        // Close needs the connection object, so the reset comes second; after it the record counts
        // as local again.
        record.remote->Close(record);
        record.remote.reset();
        return;
    }
    CloseLocalLine(record);
}

MORVANE_HOT_PATH std::size_t WriteSerialWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                               std::string& why)
{
    return record.remote ? record.remote->WriteWithin(record, text, budget, why)
                         : WriteLocalLineWithin(record, text, budget, why);
}

bool WaitSerialInput(SerialPort& record, int ms)
{
    return record.remote ? record.remote->Wait(record, ms) : WaitLocalLineInput(record, ms);
}

bool ReadSerialInput(SerialPort& record)
{
    return record.remote ? record.remote->Read(record) : ReadLocalLineInput(record);
}
