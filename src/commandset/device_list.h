#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A device list: a CSV file (RFC 4180, UTF-8) with one row per device, its
// target first, then one column per open value of the set, named in the
// header row:
//
//   target,new_address,count
//   192.168.0.8,192.168.0.21,5
//   192.168.0.9,192.168.0.22,8
//
// Quoted fields may hold commas and quotes (doubled); no field holds a line
// break or another control character. Blank lines are skipped; a byte-order
// mark at the start is allowed.

inline constexpr std::size_t kMostListFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMostDevices = 100000;
inline constexpr std::size_t kMostFieldBytes = 1024;

struct DeviceRow {
    std::string target;
    std::vector<std::string> values;  // one per column
    int line = 0;
};

struct DeviceList {
    std::vector<std::string> columns;  // the open values' names, after the target's
    std::vector<DeviceRow> rows;
};

struct DeviceListRead {
    std::optional<DeviceList> list;
    std::string error;  // "FILE:LINE: what is wrong", when list is empty
};

DeviceListRead ReadDeviceList(std::string_view text, std::string_view fileName);

// The column's index among the list's value columns, or nothing.
std::optional<std::size_t> ColumnIndex(const DeviceList& list, std::string_view name);
