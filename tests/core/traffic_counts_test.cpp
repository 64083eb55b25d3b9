// The counts line both log windows show: what the Windows window lacked
// (datagrams the system dropped unread, a save under way) is in it.
#include <doctest/doctest.h>

#include "log/traffic_counts.h"

TEST_CASE("the counts line names every loss, a save under way and a recording")
{
    TrafficLogStore log;
    CHECK(TrafficCountsLine(0, log, false, std::nullopt) == "기록 0건, 넘쳐서 버린 기록 0건");
    log.NoteArrivalsDroppedUnread(3);
    CHECK(TrafficCountsLine(7, log, true, std::uint64_t{5}) ==
          "기록 7건, 넘쳐서 버린 기록 0건, 수신 버퍼가 넘쳐 읽지 못한 데이터그램 3건 (저장 중…) · 디스크에 기록 중: 5건");
}
