#pragma once

#include <string>
#include <vector>

#include "commandset/device_list.h"

// The devices of a run as they are given, not yet checked: typed targets,
// or a device list read a line at a time.
class DeviceSource {
public:
    virtual ~DeviceSource() = default;
    // The next device; false at the end (why empty) or on an error.
    virtual bool Next(DeviceRow& row, std::string& why) = 0;
};

// Targets typed on a command line or in a window: no values; a target's
// "line" is its place among them.
class TypedTargets : public DeviceSource {
public:
    explicit TypedTargets(const std::vector<std::string>& targets) : m_targets(targets) {}
    bool Next(DeviceRow& row, std::string& why) override;

private:
    const std::vector<std::string>& m_targets;
    std::size_t m_next = 0;
};

// A device list file, read in the memory of one line.
class ListRows : public DeviceSource {
public:
    explicit ListRows(std::string path) : m_path(std::move(path)), m_parser(m_path) {}

    // Opens the list and reads up to its header: the columns.
    bool Open(std::vector<std::string>& columns, std::string& why);
    bool Next(DeviceRow& row, std::string& why) override;

private:
    bool TakeNextLine(std::optional<DeviceRow>& row, std::string& why);

    std::string m_path;
    DeviceListFile m_file;
    DeviceListParser m_parser;
};
