#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commandset/command_set.h"
#include "net_types.h"
#include "protocol/link_kind.h"
#include "send/device.h"
#include "transport/device_links.h"
#include "transport/gateway_link.h"  // DottedAddress

// Where a set or a command goes: a gateway, by its IPv4 address or host
// name (datagrams from the program's port 6500 to its port 8000), a
// directly wired device, by COM<n> (the window's port mapping) or by its
// device path (serial frames, 8E1), or the field devices on a CAN bus behind
// an adapter (slcan) on a serial port, "slcan:" and the port as before.
struct Target {
    LinkKind link = LinkKind::Gateway;
    std::string text;  // as given
    int com = 0;       // COM<n>; 0 for a device path or a gateway
};

inline constexpr std::string_view kCanAdapterPrefix = "slcan:";

// The serial port a wired device or an adapter is on.
SerialPortName SerialPortOf(const Target& target);

struct TargetRead {
    std::optional<Target> target;
    std::string error;
};

TargetRead ParseTarget(std::string_view text);

// The same device however it is written: COM3, com3, the device the port
// mapping gives COM3 and any link to it; host names in any case; a gateway
// by its address. Duplicates are found by this key. A host name's key is
// its name until it is looked up: then AddressKey of what it resolves to.
std::string TargetKey(const Target& target);
std::string AddressKey(in_addr address);
// The device a target reaches, whatever it was called, for what is kept of
// it (the journal): a gateway's address (the one its name resolved to), a
// port's device path with links followed (COM<n> through the port mapping),
// an adapter's as "slcan:" and its port's.
std::string DeviceName(const Target& target, std::optional<in_addr> address);

// Why an IPv4 address can be no gateway's (this network, multicast,
// broadcast or reserved, or a last part of 0, which no gateway takes);
// empty when it can.
std::string GatewayAddressFault(in_addr address);

// The device a sender is handed for the target, resolved: a gateway at its
// address, a port at the speed, an adapter's bus at the rate (none: the port
// settings' mark for its COM port).
Device DeviceOf(const Target& target, std::optional<in_addr> address, int baud, std::optional<CanBitRate> rate);
