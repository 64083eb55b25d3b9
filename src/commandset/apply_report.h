#pragma once

#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// The report of an application of a set: a CSV file (RFC 4180, UTF-8), one
// row per device, written as each device is done:
//
//   target,new_address,count,result,evidence,time,reason
//   192.168.0.8,192.168.0.21,5,sent,answered,2026-12-16T14:11:05.123Z,
//   192.168.9.9,192.168.0.22,8,failed,none,2026-12-16T14:11:05.125Z,step 1: Network is unreachable; ...
//
// result is "sent", "failed" or "cancelled" (the window's application was
// cancelled before the device's turn: nothing was sent to it); evidence is
// what came back from the device: answered, silent, unreachable or none
// (nothing was sent); time is when it was done, UTC.

// One CSV field, quoted where it must be; a field a spreadsheet would read as
// a formula (= + - @ first) gets a leading apostrophe.
std::string CsvField(std::string_view text);

// "2026-12-16T14:11:05.123Z"
std::string ReportTime(std::chrono::system_clock::time_point time);

std::string ReportHeader(std::span<const std::string> columns);
std::string ReportRow(std::string_view target, std::span<const std::string> values, std::string_view result,
                      std::string_view evidence, std::chrono::system_clock::time_point time, std::string_view reason);
