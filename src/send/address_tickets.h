#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The evidence tickets awaited from gateways, by their IPv4 address: one
// flat table of eight-byte slots (open addressing), so that a run to tens of
// thousands of gateways allocates no node for each and holds some eleven
// bytes of each. An address is in it once; a later ticket for it replaces the
// earlier one.
class AddressTickets {
public:
    using Ticket = std::size_t;

    void Put(std::uint32_t address, Ticket ticket);
    // The address's ticket, taken out of the table; none when it awaits nothing.
    std::optional<Ticket> Take(std::uint32_t address);
    bool Empty() const { return m_used == 0; }

private:
    struct Slot {
        std::uint32_t address = 0;
        std::uint32_t ticket = kFree;  // kFree, kTaken or a ticket
    };
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    static constexpr std::uint32_t kTaken = 0xFFFFFFFE;  // a slot emptied: the probe goes past it

    std::size_t Home(std::uint32_t address) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;     // slots holding a ticket
    std::size_t m_claimed = 0;  // slots holding a ticket or once did
};
