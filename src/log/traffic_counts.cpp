#include "log/traffic_counts.h"

std::string TrafficCountsLine(std::size_t lines, const TrafficLogStore& log, bool saving,
                              std::optional<std::uint64_t> recordedEvents)
{
    std::string text = "기록 " + std::to_string(lines) + "건, 넘쳐서 버린 기록 " + std::to_string(log.Dropped()) + "건";
    if (log.Cut() > 0)
        text += ", 메모리 한도로 바이트를 줄인 기록 " + std::to_string(log.Cut()) + "건";
    if (log.ArrivalsDroppedUnread() > 0)
        text += ", 수신 버퍼가 넘쳐 읽지 못한 데이터그램 " + std::to_string(log.ArrivalsDroppedUnread()) + "건";
    if (saving)
        text += " (저장 중…)";
    if (recordedEvents)
        text += " · 디스크에 기록 중: " + std::to_string(*recordedEvents) + "건";
    return text;
}
