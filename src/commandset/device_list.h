#pragma once

#include <cstdio>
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
// break, a tab or another control character, so every device is one line
// and every field prints as one field. Blank
// lines are skipped; a byte-order mark at the start is allowed.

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

// A device list read line by line, so that a list of any length is read in
// the memory of one line: the header first, then one device a line.
class DeviceListParser {
public:
    explicit DeviceListParser(std::string_view fileName) : m_file(fileName) {}

    // The next line of the file (without its line end): a device in row, or
    // nothing for the header or a blank line. False, with Error(), when the
    // line is wrong.
    bool TakeLine(std::string_view line, std::optional<DeviceRow>& row);
    // After the last line: false, with Error(), when there was no header or no device.
    bool Finish();
    bool HasHeader() const { return m_header; }
    const std::vector<std::string>& Columns() const { return m_columns; }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& why);

    std::string m_file;
    std::vector<std::string> m_columns;
    bool m_header = false;
    std::size_t m_devices = 0;
    int m_line = 0;
    std::string m_error;
};

// The lines of a device-list file, read one at a time from disk: only a
// regular file, at most kMostListFileBytes, no line longer than kMostLineBytes.
inline constexpr std::size_t kMostLineBytes = 64 * 1024;
class DeviceListFile {
public:
    DeviceListFile() = default;
    ~DeviceListFile();
    DeviceListFile(const DeviceListFile&) = delete;
    DeviceListFile& operator=(const DeviceListFile&) = delete;

    bool Open(const std::string& path, std::string& why);
    // The next line without its line end; false at the end or on an error (then why is set).
    bool NextLine(std::string& line, std::string& why);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::size_t m_read = 0;
};

// The column's index among the list's value columns, or nothing.
std::optional<std::size_t> ColumnIndex(const DeviceList& list, std::string_view name);
