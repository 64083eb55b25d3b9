#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "send/address_tickets.h"
#include "send/device.h"
#include "transport/traffic_observer.h"

// What a device's sending left as evidence that it reached the device:
//   answered     something came back from the device after its commands
//                (a datagram from its address, bytes from a wired device);
//   silent       nothing came back in the wait, and nothing said it failed;
//   unreachable  the system said the commands reached no device (an ICMP
//                error for its address, address resolution that found none);
//   none         nothing was sent (refused, unchanged, planned, failed).
enum class Evidence : std::uint8_t { None, Answered, Silent, Unreachable };
std::string_view EvidenceName(Evidence evidence);

// How long a run waits, at its end, for the evidence still outstanding when
// nobody says otherwise: the system reports an address that no device
// answers about 3 s after the datagram (three probes a second apart).
inline constexpr std::chrono::milliseconds kDefaultAnswerWait{3500};

// Watches what a run's links report, passing every report on to the next
// observer (the log, or none), for what came back from each device it was
// told to expect. A device is expected before its first command goes, so
// that nothing it says is missed; until something comes, it is silent.
class EvidenceWatch : public ITrafficObserver {
public:
    using Ticket = std::size_t;

    explicit EvidenceWatch(ITrafficObserver* next) : m_next(next) {}

    void Record(const TrafficReport& report) override;
    // An observer that only looks, passing nothing on: for an endpoint that
    // tells its own observer (the window's log) already.
    ITrafficObserver& Onlooker() { return m_onlooker; }
    void NoteArrivalsDroppedUnread(std::uint64_t total) override
    {
        if (m_next != nullptr)
            m_next->NoteArrivalsDroppedUnread(total);
    }
    // What is sent settles nothing: told only where the log wants it.
    bool WantsSends() const override { return m_next != nullptr && m_next->WantsSends(); }

    // From now on, what comes back from the device is its evidence.
    Ticket Expect(const Device& device);
    // Nothing reached the device after all: no evidence is awaited.
    void Forget(Ticket ticket, const Device& device);
    Evidence Of(Ticket ticket) const { return m_evidence[ticket]; }
    // The system's words, for a device that could not be reached.
    const std::string& Why(Ticket ticket) const;
    // Devices expected that have neither answered nor been found unreachable.
    std::size_t Outstanding() const { return m_outstanding; }

private:
    class OnlookerObserver : public ITrafficObserver {
    public:
        explicit OnlookerObserver(EvidenceWatch& watch) : m_watch(watch) {}
        void Record(const TrafficReport& report) override { m_watch.Match(report); }

    private:
        EvidenceWatch& m_watch;
    };
    void Match(const TrafficReport& report);
    // The ticket awaited from a gateway's address or a port, if any; taken
    // out of the awaited ends.
    std::optional<Ticket> TakeGateway(std::uint32_t hostOrderAddress);
    std::optional<Ticket> TakePort(const std::string& key);
    void Settle(std::optional<Ticket> ticket, Evidence evidence, std::string_view why);

    ITrafficObserver* m_next;
    // A byte a device: a run to many gateways holds little of each.
    std::vector<Evidence> m_evidence;
    std::unordered_map<Ticket, std::string> m_why;  // of the unreachable ones
    // The device each awaited ticket stands for, by its end: a gateway's
    // address, a port's COM number or path. Settled tickets leave them.
    AddressTickets m_byGateway;
    std::unordered_map<std::string, Ticket> m_byPort;
    std::size_t m_outstanding = 0;
    OnlookerObserver m_onlooker{*this};
};
