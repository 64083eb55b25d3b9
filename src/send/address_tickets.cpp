#include "send/address_tickets.h"

std::size_t AddressTickets::Home(std::uint32_t address) const
{
    // Fibonacci hashing: neighbouring addresses (a plant's numbering) spread over the table.
    const std::uint64_t mixed = static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & (m_slots.size() - 1);
}

void AddressTickets::Grow()
{
    std::vector<Slot> old = std::move(m_slots);
    // Never below 64 slots, and at most three eighths full after.
    std::size_t size = 64;
    while (8 * (m_used + 1) > 3 * size)
        size *= 2;
    m_slots.assign(size, Slot{});
    m_used = 0;
    m_claimed = 0;
    for (const Slot& slot : old)
        if (slot.ticket < kTaken)
            Put(slot.address, slot.ticket);
}

void AddressTickets::Put(std::uint32_t address, Ticket ticket)
{
    // At most three quarters full: a probe then passes a few slots at most.
    if (4 * (m_claimed + 1) > 3 * m_slots.size())
        Grow();
    std::size_t at = Home(address);
    std::optional<std::size_t> reusable;
    for (;; at = (at + 1) & (m_slots.size() - 1)) {
        Slot& slot = m_slots[at];
        if (slot.ticket == kFree)
            break;
        if (slot.ticket == kTaken) {
            if (!reusable)
                reusable = at;
            continue;
        }
        if (slot.address == address) {
            slot.ticket = static_cast<std::uint32_t>(ticket);
            return;
        }
    }
    if (reusable)
        at = *reusable;
    else
        ++m_claimed;
    m_slots[at] = {address, static_cast<std::uint32_t>(ticket)};
    ++m_used;
}

std::optional<AddressTickets::Ticket> AddressTickets::Take(std::uint32_t address)
{
    if (m_used == 0)
        return std::nullopt;
    for (std::size_t at = Home(address);; at = (at + 1) & (m_slots.size() - 1)) {
        Slot& slot = m_slots[at];
        if (slot.ticket == kFree)
            return std::nullopt;
        if (slot.ticket != kTaken && slot.address == address) {
            const Ticket ticket = slot.ticket;
            slot.ticket = kTaken;
            --m_used;
            return ticket;
        }
    }
}
