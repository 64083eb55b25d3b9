// The traffic log's store under a flood: what a chatty or hostile peer
// sends faster than anyone reads leaves the newest events in order, counts
// the rest, and keeps its memory to the payloads and a small bookkeeping.
#include <doctest/doctest.h>

#include <chrono>
#include <cstring>

#include "log/traffic_log.h"

TEST_CASE("a flood past the log's capacity keeps the newest in order and counts the rest")
{
    TrafficLogStore log;
    constexpr int kArrivals = 110000;
    for (int i = 0; i < kArrivals; ++i) {
        std::uint8_t payload[8] = {};
        std::memcpy(payload, &i, sizeof i);
        log.Record(TrafficReport{.time = std::chrono::system_clock::now(), .kind = TrafficKind::Received,
                                 .route = CommandRoute::Gateway, .address = 0xC0A80008, .port = 8000,
                                 .bytes = payload});
    }
    REQUIRE(log.Size() == TrafficLogStore::kCapacity);
    CHECK(log.Dropped() == kArrivals - TrafficLogStore::kCapacity);
    CHECK(log.FirstSequence() == log.Dropped());
    int previous = -1;
    bool inOrder = true;
    for (std::size_t i = 0; i < log.Size(); ++i) {
        int index = 0;
        std::memcpy(&index, log.At(i).bytes.data(), sizeof index);
        inOrder = inOrder && index == previous + 1 + (i == 0 ? static_cast<int>(log.Dropped()) : 0);
        previous = index;
    }
    CHECK(inOrder);
    CHECK(previous == kArrivals - 1);
    // Every slot's room is small: the payloads, rounded to the slot's least room.
    CHECK(log.KeptBytes() <= TrafficLogStore::kCapacity * 24);

    // Cleared, the room goes back.
    log.Clear();
    CHECK(log.Size() == 0);
    CHECK(log.KeptBytes() == 0);
}
