#include "transport/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <system_error>
#include <thread>

// What the worker threads share with the window's side. It lives as long as
// the last of them: a lookup still running at exit writes into it harmlessly.
struct CHostLookups::Shared {
    std::mutex lock;
    std::map<std::string, Outcome> answered;  // by name
    std::set<std::string> running;
    int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    ~Shared()
    {
        if (wakeFd >= 0)
            close(wakeFd);
    }
    void Answer(Outcome outcome)
    {
        const std::lock_guard<std::mutex> guard(lock);
        running.erase(outcome.name);
        answered[outcome.name] = std::move(outcome);
        const std::uint64_t one = 1;
        if (wakeFd >= 0)
            (void)!write(wakeFd, &one, sizeof one);
    }
};

std::optional<in_addr> ParseDottedIPv4(const std::string& text)
{
    in_addr converted{};
    if (inet_pton(AF_INET, text.c_str(), &converted) == 1)
        return converted;
    return std::nullopt;
}

std::optional<in_addr> ResolveHostName(const std::string& name, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        why = status == EAI_SYSTEM ? "name lookup failed" : gai_strerror(status);
        return std::nullopt;
    }
    const in_addr first = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return first;
}

CHostLookups::CHostLookups() : m_shared(std::make_shared<Shared>()), m_lookup(ResolveHostName) {}

CHostLookups::~CHostLookups() = default;

int CHostLookups::WakeHandle() const { return m_shared->wakeFd; }

void CHostLookups::Start(const std::string& name, std::vector<std::uint8_t> payload, int copies, TrafficRoute route)
{
    m_requests.emplace(m_nextTicket++, Request{name, Clock::now() + kGiveUpAfter, std::move(payload), copies, route});
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->running.count(name) != 0)
            return;
        m_shared->running.insert(name);
        m_shared->answered.erase(name);  // an answer from before is not this press's answer
    }
    try {
        std::thread([shared = m_shared, lookup = m_lookup, name] {
            Outcome outcome{name, std::nullopt, {}, {}, 0, TrafficRoute::None};
            outcome.address = lookup(name, outcome.failure);
            shared->Answer(std::move(outcome));
        }).detach();
    } catch (const std::system_error& error) {
        m_shared->Answer(
            Outcome{name, std::nullopt, std::string("name lookup could not start: ") + error.what(), {}, 0,
                    TrafficRoute::None});
    }
}

std::optional<CHostLookups::Clock::time_point> CHostLookups::NextDeadline() const
{
    std::optional<Clock::time_point> next;
    for (const auto& [ticket, request] : m_requests)
        if (!next || request.deadline < *next)
            next = request.deadline;
    return next;
}

std::vector<CHostLookups::Outcome> CHostLookups::Collect(Clock::time_point now)
{
    std::uint64_t drained = 0;
    if (m_shared->wakeFd >= 0)
        (void)!read(m_shared->wakeFd, &drained, sizeof drained);

    std::map<std::string, Outcome> answered;
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        answered.swap(m_shared->answered);
    }
    std::vector<Outcome> done;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        Request& request = it->second;
        if (auto found = answered.find(request.name); found != answered.end()) {
            done.push_back({request.name, found->second.address, found->second.failure, std::move(request.payload),
                            request.copies, request.route});
        } else if (now >= request.deadline) {
            done.push_back({request.name, std::nullopt,
                            "no answer from the name server within " +
                                std::to_string(kGiveUpAfter.count() / 1000) + " s",
                            std::move(request.payload), request.copies, request.route});
        } else {
            ++it;
            continue;
        }
        it = m_requests.erase(it);
    }
    return done;
}
