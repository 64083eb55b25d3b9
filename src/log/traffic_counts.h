#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "log/traffic_log.h"

// The counts line of the window "통신 기록", the same on every front end:
// the lines shown, what the log had to drop or cut, the datagrams the system
// dropped unread, a save under way and a recording to disk.
//   기록 120건, 넘쳐서 버린 기록 0건, 수신 버퍼가 넘쳐 읽지 못한 데이터그램 3건 (저장 중…) · 디스크에 기록 중: 118건
std::string TrafficCountsLine(std::size_t lines, const TrafficLogStore& log, bool saving,
                              std::optional<std::uint64_t> recordedEvents);
