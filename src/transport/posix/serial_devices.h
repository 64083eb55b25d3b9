#pragma once

#include <functional>
#include <string>
#include <vector>

// A serial device present on this computer, as the port settings list it.
struct SerialDeviceInfo {
    std::string path;       // /dev/ttyUSB0
    std::string stableName; // /dev/serial/by-id/..., empty where the device has none
    std::string maker;
    std::string product;
    std::string serialNumber;
    bool userMayOpen = false;

    // What the port settings store: the stable name where there is one.
    const std::string& NameToStore() const { return stableName.empty() ? path : stableName; }
};

// The serial devices udev knows of that sit on real hardware (USB adapters,
// on-board and PCI ports), in path order.
std::vector<SerialDeviceInfo> FindSerialDevices();

using SerialDeviceFinder = std::function<std::vector<SerialDeviceInfo>()>;
