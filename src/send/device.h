#pragma once

#include <optional>
#include <string>

#include "net_types.h"
#include "protocol/link_kind.h"
#include "protocol/slcan.h"
#include "transport/device_links.h"

// A device as every sender hands it over: resolved once, before anything
// is sent (a gateway's host name looked up, a port's name read, an
// adapter's bus rate chosen), and named as the user named it.
struct Device {
    LinkKind link = LinkKind::Gateway;
    std::string name;                // "192.168.0.8", "gw-3", "COM3", "slcan:/dev/ttyACM0"
    in_addr address{};               // a gateway's
    SerialPortName port{};           // a wired device's or an adapter's port
    int baud = 0;                    // that port's speed
    std::optional<CanBitRate> rate{};  // an adapter's bus; none: the port settings' mark for its COM port
};

// What became of a device's commands: sent whole, failed on the way (the
// link could not open, a copy did not go, the device refused or went away),
// or refused before anything went (the send policy, a value, the journal).
struct DeviceSendResult {
    enum class Outcome { Sent, Failed, Refused };
    Outcome outcome = Outcome::Sent;
    std::string reason;  // why not, or a word beside a sent device
    // The evidence watch's ticket for a device sent while one watches.
    std::optional<std::size_t> ticket;

    bool Sent() const { return outcome == Outcome::Sent; }
    static DeviceSendResult Failed(std::string reason) { return {Outcome::Failed, std::move(reason), {}}; }
    static DeviceSendResult Refused(std::string reason) { return {Outcome::Refused, std::move(reason), {}}; }
};
