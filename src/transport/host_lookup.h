#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net_types.h"
#include "transport/traffic_observer.h"

// Host names looked up away from the window's thread, so that a slow or
// silent name server never freezes the window. Each request carries the
// datagram that waits for its answer and how many times it goes out. The window watches WakeHandle() for
// finished lookups and arms a timer for NextDeadline(); at either it calls
// Collect(). A request that has no answer within kGiveUpAfter is given up;
// its lookup may go on in the background, and nothing waits for it at exit.
class HostLookups {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kGiveUpAfter{5000};

    // Turns a name into its first IPv4 address, or leaves the reason in why.
    // Runs on a worker thread.
    using LookupFunction = std::function<std::optional<in_addr>(const std::string& name, std::string& why)>;

    struct Outcome {
        std::string name;
        std::optional<in_addr> address;  // none: failed or given up, see failure
        std::string failure;
        std::vector<std::uint8_t> payload;
        int copies = 1;
        CommandRoute route = CommandRoute::Gateway;
    };

    HostLookups();
    ~HostLookups();
    HostLookups(const HostLookups&) = delete;
    HostLookups& operator=(const HostLookups&) = delete;

    // The system's resolver unless a test sets another.
    void SetLookupFunction(LookupFunction lookup) { m_lookup = std::move(lookup); }
    // kGiveUpAfter unless a test sets a shorter bound, for requests made from now on.
    void SetGiveUpAfter(std::chrono::milliseconds bound) { m_giveUpAfter = bound; }

    // Looks the name up once for this datagram, to go out copies times. A
    // name already being looked up is not asked again: the request waits for
    // that answer.
    void Start(const std::string& name, std::vector<std::uint8_t> payload, int copies,
               CommandRoute route = CommandRoute::Gateway);

    // Readable when a lookup has finished; -1 if none could be made.
    int WakeHandle() const;
    // When the oldest unanswered request is given up, if any waits.
    std::optional<Clock::time_point> NextDeadline() const;
    // The requests that are answered or given up by now, in the order they were made.
    std::vector<Outcome> Collect(Clock::time_point now = Clock::now());

    bool Idle() const { return m_requests.empty(); }

private:
    struct Shared;
    struct Request {
        std::string name;
        Clock::time_point deadline;
        std::chrono::milliseconds bound;  // how long it was given
        std::vector<std::uint8_t> payload;
        int copies;
        CommandRoute route;
    };

    std::shared_ptr<Shared> m_shared;
    LookupFunction m_lookup;
    std::chrono::milliseconds m_giveUpAfter = kGiveUpAfter;
    std::map<std::uint64_t, Request> m_requests;  // by order of making
    std::uint64_t m_nextTicket = 1;
};

// The first IPv4 address of a name through the system's resolver.
std::optional<in_addr> ResolveHostName(const std::string& name, std::string& why);
// A dotted IPv4 address converted directly, without any lookup.
std::optional<in_addr> ParseDottedIPv4(const std::string& text);
