#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "base/diagnostic_text.h"
#include "base/hot_path.h"
#include "transport/serial_platform.h"
#include "transport/serial_port.h"

MORVANE_HOT_PATH void ReportSerialEvent(SerialPort& record, TrafficKind kind, std::string_view bytes,
                                        std::size_t written, std::string_view note)
{
    if (record.observer != nullptr)
        ReportSerialEvent(record, kind, bytes, written, note, std::chrono::system_clock::now());
}

MORVANE_HOT_PATH void ReportSerialEvent(SerialPort& record, TrafficKind kind, std::string_view bytes,
                                        std::size_t written, std::string_view note,
                                        std::chrono::system_clock::time_point time)
{
    if (record.observer == nullptr)
        return;
    record.observer->Record(TrafficReport{.time = time,
                                          .kind = kind,
                                          .route = record.route,
                                          .com = record.number,
                                          .device = record.device,
                                          .bytes = BytesOf(bytes),
                                          .command = CarriedBy(kind, record.route, BytesOf(bytes)),
                                          .written = written,
                                          .note = note});
}

void TakeSerialInput(SerialPort& record, std::string_view bytes)
{
    if (record.input)
        record.input(bytes);
    else
        ReportSerialEvent(record, TrafficKind::Received, bytes, 0, {});
}

MORVANE_HOT_PATH SerialWriteResult WriteSerialFrame(SerialPort& record, std::string_view frame)
{
    SerialWriteResult result;
    if (record.hPort == kNoSerialHandle) {
        record.failure = "the port is not open";
        ReportSerialEvent(record, TrafficKind::Failed, frame, 0, record.failure);
        return result;
    }
    // One budget covers the leftover and the new frame together: 5 characters left over and a
    // 20-character frame give 10 * 25 + 50 = 300 ms.
    SerialWriteBudget budget{
        static_cast<int>(kSerialWriteMsPerChar * (record.unsentRest.size() + frame.size()) + kSerialWriteMsConstant),
        std::nullopt};
    std::string why;
    if (!record.unsentRest.empty()) {
        // Copied because the erase shortens unsentRest, while the report needs the whole tail.
        const std::string rest = record.unsentRest;
        record.unsentRest.erase(0, WriteSerialWithin(record, record.unsentRest, budget, why));
        if (!record.unsentRest.empty()) {
            record.failure = why + "; the end of an earlier frame still waits, so this frame was not started";
            ReportSerialEvent(record, TrafficKind::Failed, frame, 0, record.failure);
            return result;
        }
        ReportSerialEvent(record, TrafficKind::Sent, rest, rest.size(), "the end of the frame cut short before");
    }
    result.written = WriteSerialWithin(record, frame, budget, why);
    result.complete = result.written == frame.size();
    if (result.complete) {
        record.failure.clear();
        ReportSerialEvent(record, TrafficKind::Sent, frame, frame.size(), {});
        return result;
    }
    record.failure = why + "; " + std::to_string(result.written) + " of " + std::to_string(frame.size()) +
                     " characters went out";
    if (result.written > 0) {
        // If 12 of 20 characters went out, the last 8 are kept. When none did, nothing is kept:
        // the device saw no part of the frame, so it is dropped whole.
        record.unsentRest = std::string(frame.substr(result.written));
        record.failure += ", the rest goes out before the next frame";
    }
    ReportSerialEvent(record, TrafficKind::Failed, frame, result.written, record.failure);
    return result;
}

int OpenSerialPort(int portNumber, SerialPort& record)
{
    // The device name must be in the record before OpenSerialDevice runs, since that opens
    // record.device.
    record.number = portNumber;
    record.device = SerialDeviceName(portNumber);
    const int opened = OpenSerialDevice(record);
    std::printf("trying to open port: %s # %d\n", EscapeControlCharacters(record.device).c_str(), portNumber);
    std::fflush(stdout);
    return opened == 0 ? portNumber : -1;
}
