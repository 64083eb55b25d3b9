#pragma once

#include <string>

#include "transport/port_settings_text.h"

// The Windows program's port settings: which COM ports are CAN adapters
// (slcan) and at what bit rate, and which stand for a line elsewhere (a
// serial device server's; serial_places.h), kept in
// %APPDATA%\Morvane\ports.conf as "CAN<n>=<rate>" and "COM<n>=<name>" lines
// (the file format of the Linux program; a COM port needs no device path on
// Windows, so a COM line naming a device path is read and left out).
std::wstring CanAdapterSettingsPath();

// A missing file holds no mark: true. False with the problem, naming the
// file and the line, when the file cannot be read or is damaged.
bool LoadCanAdapters(const std::wstring& path, CanAdapterPorts& adapters, std::string& problem,
                     PortMapping* remoteLines = nullptr);
// Written whole or not at all, its folder made when missing.
bool SaveCanAdapters(const std::wstring& path, const CanAdapterPorts& adapters, std::string& why,
                     const PortMapping& remoteLines = {});

// The marks and lines elsewhere the serial ports follow in this run.
void UseStoredCanAdapters(CanAdapterPorts adapters, PortMapping remoteLines = {});
const CanAdapterPorts& StoredCanAdapters();
const PortMapping& StoredRemoteLines();
// Loads the user's file into this run; a problem is reported on standard
// error and the file is then ignored, never fatal.
void LoadStoredCanAdaptersOrReport();
