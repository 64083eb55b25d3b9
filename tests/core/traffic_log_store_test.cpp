// The traffic log's store under a flood: what a chatty or hostile peer
// sends faster than anyone reads leaves the newest events in order, counts
// the rest, and keeps its memory to the payloads and a small bookkeeping.
#include <doctest/doctest.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <vector>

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

namespace {

// A report whose bytes say their event's number in every byte, length long.
void RecordNumbered(TrafficLogStore& log, int number, std::size_t length)
{
    const std::vector<std::uint8_t> bytes(length, static_cast<std::uint8_t>(number));
    log.Record(TrafficReport{.kind = TrafficKind::Received, .route = CommandRoute::Gateway, .bytes = bytes});
}

bool HoldsItsNumber(const TrafficEvent& event, int number)
{
    return std::all_of(event.bytes.begin(), event.bytes.end(),
                       [&](std::uint8_t b) { return b == static_cast<std::uint8_t>(number); });
}

}  // namespace

TEST_CASE("the byte budget cuts the oldest large payloads first, then lets the oldest events go")
{
    constexpr std::size_t kBudget = 256 * 1024;  // chunks of 16 KiB
    const struct {
        const char* what;
        std::size_t length;
        int events;
        bool anyDropped;
    } cases[] = {
        // 40 whole payloads of 3000 bytes would pass the budget: the oldest are cut to 512.
        {"large payloads", 3000, 200, false},
        // Heads alone: 600 events of 512 pass 256 KiB, so the oldest leave.
        {"payloads no longer than a head", 512, 600, true},
        {"small payloads", 20, 5000, false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        TrafficLogStore log(TrafficLogStore::kCapacity, kBudget);
        for (int i = 0; i < c.events; ++i)
            RecordNumbered(log, i, c.length);
        CHECK(log.KeptBytes() <= kBudget);
        CHECK((log.Dropped() > 0) == c.anyDropped);
        CHECK(log.Size() + log.Dropped() == static_cast<std::size_t>(c.events));
        // Oldest first, each with its own bytes: whole, or cut to its head,
        // and never a whole payload older than a cut one.
        bool seenWhole = false;
        bool cutAfterWhole = false;
        for (std::size_t i = 0; i < log.Size(); ++i) {
            const TrafficEvent& event = log.At(i);
            const int number = static_cast<int>(log.FirstSequence() + i);
            CHECK(event.length == c.length);
            CHECK(HoldsItsNumber(event, number));
            const bool whole = event.bytes.size() == c.length;
            CHECK((whole || event.bytes.size() == TrafficLogStore::kCutKeeps));
            cutAfterWhole = cutAfterWhole || (seenWhole && !whole);
            seenWhole = seenWhole || whole;
        }
        CHECK_FALSE(cutAfterWhole);
        CHECK(log.At(log.Size() - 1).bytes.size() == c.length);  // the newest whole
        CHECK((log.Cut() > 0) == (c.length > TrafficLogStore::kCutKeeps));
    }
}

TEST_CASE("a payload larger than the whole budget keeps what fits, and a snapshot outlives the log")
{
    TrafficLogStore log(10, 64 * 1024);
    RecordNumbered(log, 1, 100);
    RecordNumbered(log, 2, 200 * 1024);
    REQUIRE(log.Size() >= 1);
    const TrafficEvent& huge = log.At(log.Size() - 1);
    CHECK(huge.length == 200 * 1024);
    CHECK(huge.bytes.size() == TrafficLogStore::kCutKeeps);
    CHECK(HoldsItsNumber(huge, 2));
    CHECK(log.KeptBytes() <= 64 * 1024);

    const std::vector<TrafficEvent> saved = log.Snapshot();
    log.Clear();
    CHECK(log.KeptBytes() == 0);
    for (int i = 0; i < 200; ++i)
        RecordNumbered(log, 3, 1000);  // the log's memory, reused for others
    REQUIRE_FALSE(saved.empty());
    CHECK(saved.back().bytes.size() == TrafficLogStore::kCutKeeps);
    CHECK(HoldsItsNumber(saved.back(), 2));  // its own copy, not the cleared log's memory
}
