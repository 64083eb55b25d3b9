// What a run holds of each device while it waits for evidence: the tickets
// awaited by gateway address, and the finished devices packed in order.
#include <doctest/doctest.h>

#include <random>
#include <unordered_map>

#include "ctl/held_devices.h"
#include "send/address_tickets.h"

TEST_CASE("the awaited tickets by address agree with a plain map through growth, takes and reuse")
{
    AddressTickets table;
    std::unordered_map<std::uint32_t, std::size_t> oracle;
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Neighbouring addresses (a plant's numbering) and a few far ones; takes
    // leave emptied slots that later puts reuse, and a later ticket replaces.
    for (std::size_t step = 0; step < 60000; ++step) {
        // About three in four addresses fall among 5000 neighbours, 0x0A010000 to 0x0A011387; over
        // 60000 steps these come up again and again, which is what exercises replacing and reuse.
        const std::uint32_t address = random() % 4 == 0 ? random() : 0x0A010000u + random() % 5000;
        if (random() % 3 == 0) {
            const auto expected = oracle.find(address);
            const std::optional<std::size_t> taken = table.Take(address);
            // Must stop the test on a mismatch: below, expected is dereferenced on the strength of
            // taken alone.
            REQUIRE(taken.has_value() == (expected != oracle.end()));
            if (taken) {
                CHECK(*taken == expected->second);
                oracle.erase(expected);
            }
        } else {
            // The step number serves as the ticket, so no two puts share one and a stale ticket
            // left after a replacement would show.
            table.Put(address, step);
            oracle[address] = step;
        }
    }
    // Draining what the map still holds must empty the table exactly; an entry left over by an
    // earlier replacement or take would fail the Empty check.
    for (const auto& [address, ticket] : oracle)
        CHECK(table.Take(address) == ticket);
    CHECK(table.Empty());
    CHECK_FALSE(table.Take(0x0A010001u).has_value());
}

TEST_CASE("finished devices come back from the queue as they went in, in order")
{
    const std::vector<std::string> columns{"count", "mode"};
    HeldDevices held(columns);
    CHECK(held.Empty());

    CommandSet steps;
    steps.steps.push_back({CommandRoute::Gateway, {0xFC, 0x02, 0x06}, 2, {}, 0});
    // 300 bytes is more than a one-byte length can count (255), so a packing that cut lengths
    // short would show here.
    steps.steps.push_back({CommandRoute::Envelope, std::vector<std::uint8_t>(300, 0x80), 1, {}, 0});
    FinishedDevice full;
    full.outcome.target = "게이트웨이-1";
    full.outcome.values = {{"count", "9"}, {"mode", "응답모드"}};
    full.outcome.result = "sent";
    full.outcome.changes = {"count 6 → 9"};
    full.outcome.steps = &steps;
    full.result.reason = std::string(200, 'x');
    // 70000 is past 65535, so the ticket would not survive being held in 16 bits.
    full.result.ticket = 70000;
    full.journalPath = "/var/lib/morvane/journal/10.1.0.1.toml";
    full.deviceName = "10.1.0.1";
    FinishedDevice bare;
    bare.outcome.target = "COM3";
    bare.outcome.result = "failed";
    bare.result = DeviceSendResult::Refused("no such port");

    held.Push(full);
    // The sparse device follows the full one, so any field carried over from its neighbour would
    // show up in the second Pop.
    held.Push(bare);
    // Looking at the front ticket must not remove the device: the Pop after it still returns the
    // same one.
    CHECK(held.FrontTicket() == std::optional<std::size_t>(70000));
    const FinishedDevice first = held.Pop();
    CHECK(first.outcome.target == full.outcome.target);
    CHECK(first.outcome.values == full.outcome.values);
    CHECK(first.outcome.result == "sent");
    CHECK(first.outcome.changes == full.outcome.changes);
    // The steps must point into the popped device's own copy, not at the local set that was
    // pushed. The lines below dereference that copy, hence REQUIRE.
    REQUIRE(first.outcome.steps == first.composed.get());
    REQUIRE(first.composed->steps.size() == 2);
    CHECK(first.composed->steps[0].bytes == steps.steps[0].bytes);
    CHECK(first.composed->steps[0].copies == 2);
    CHECK(first.composed->steps[1].route == CommandRoute::Envelope);
    CHECK(first.composed->steps[1].bytes == steps.steps[1].bytes);
    CHECK(first.result.reason == full.result.reason);
    CHECK(first.result.ticket == full.result.ticket);
    CHECK(first.journalPath == full.journalPath);
    CHECK(first.deviceName == full.deviceName);

    // No ticket does not mean an empty queue: the refused device is still waiting and is popped
    // next.
    CHECK_FALSE(held.FrontTicket().has_value());
    const FinishedDevice second = held.Pop();
    CHECK(second.outcome.target == "COM3");
    CHECK(second.result.outcome == DeviceSendResult::Outcome::Refused);
    CHECK(second.result.reason == "no such port");
    // A device pushed without steps comes back with null pointers, not with an empty set.
    CHECK(second.outcome.steps == nullptr);
    CHECK(second.composed == nullptr);
    CHECK(held.Empty());
}
