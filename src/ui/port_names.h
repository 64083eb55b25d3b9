#pragma once

#include <map>
#include <string>

#include "serial_devices.h"

// The ports of the window's list (COM1 to COM12) whose device is present,
// each with the name it shows beside COMn: the device's maker and product as
// udev knows them, and its path ("FTDI FT232R USB UART (/dev/ttyUSB0)"). A
// port whose device is not among `devices` is left out.
std::map<int, std::string> PresentPortNames(const std::vector<SerialDeviceInfo>& devices);
