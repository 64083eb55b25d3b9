#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <queue>
#include <span>
#include <vector>

#include "sim/sim_plant.h"

// Commands held back by a delay fault, handed out in the order they fall
// due. Bounded in number and in bytes (a flood of the largest datagrams):
// past either a command is refused (the caller counts it lost).
class SimHeldCommands {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMostHeld = 100000;
    static constexpr std::size_t kMostHeldBytes = 64 * 1024 * 1024;

    struct Held {
        Clock::time_point due;
        std::uint64_t order = 0;
        SimPlant::DeviceKind kind = SimPlant::DeviceKind::Gateway;
        std::size_t index = 0;
        std::array<unsigned char, 16> sender{};  // the datagram's sender address, as the platform keeps it
        std::vector<std::uint8_t> bytes;
        bool operator>(const Held& other) const { return due != other.due ? due > other.due : order > other.order; }
    };

    bool Hold(SimPlant::DeviceKind kind, std::size_t index, int delayMs, std::span<const std::uint8_t> bytes,
              std::span<const unsigned char> sender = {})
    {
        if (m_held.size() >= kMostHeld || m_bytes + bytes.size() > kMostHeldBytes)
            return false;
        m_bytes += bytes.size();
        Held held;
        held.due = Clock::now() + std::chrono::milliseconds(delayMs);
        held.order = m_order++;
        held.kind = kind;
        held.index = index;
        std::copy_n(sender.begin(), std::min(sender.size(), held.sender.size()), held.sender.begin());
        held.bytes.assign(bytes.begin(), bytes.end());
        m_held.push(std::move(held));
        return true;
    }
    // The next command due by now, if any.
    std::optional<Held> TakeDue(Clock::time_point now)
    {
        if (m_held.empty() || m_held.top().due > now)
            return std::nullopt;
        Held held = m_held.top();
        m_held.pop();
        m_bytes -= held.bytes.size();
        return held;
    }
    // Milliseconds until the next falls due; -1 when none is held.
    int MsUntilNext(Clock::time_point now) const
    {
        if (m_held.empty())
            return -1;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_held.top().due - now).count();
        return static_cast<int>(std::max<std::int64_t>(0, wait + 1));
    }

private:
    std::priority_queue<Held, std::vector<Held>, std::greater<>> m_held;
    std::uint64_t m_order = 0;
    std::size_t m_bytes = 0;  // the held commands' bytes
};
