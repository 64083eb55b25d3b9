/*
 * Runs each name lookup on a detached thread and matches the answers to the waiting requests by
 * name. Start files a request and launches a worker unless one is already busy with that name; the
 * worker stores its Outcome in Shared and raises the wake signal; Collect then hands out what is
 * answered or overdue. The requests belong to the caller's side and take no lock, while the
 * answers and the set of running names are guarded by Shared's mutex.
 */
#include "transport/host_lookup.h"

#include "transport/wake_signal.h"

#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace {

// "5 s", "0.3 s": the bound a request was given, as the reason says it.
std::string SecondsText(std::chrono::milliseconds bound)
{
    const long long ms = bound.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: 50 ms gives "1050", "050",
        // then "05", so the text is "0.05 s".
        std::string part = std::to_string(1000 + ms % 1000).substr(1);
        part.erase(part.find_last_not_of('0') + 1);
        text += "." + part;
    }
    return text + " s";
}

}  // namespace

// What the worker threads share with the window's side. It lives as long as
// the last of them: a lookup still running at exit writes into it harmlessly.
struct HostLookups::Shared {
    std::mutex lock;
    std::map<std::string, Outcome> answered;  // by name
    std::set<std::string> running;
    int wakeFd = MakeWakeSignal();

    // Runs when the last holder lets go, so no worker can raise a signal already closed.
    ~Shared() { CloseWakeSignal(wakeFd); }
    void Answer(Outcome outcome)
    {
        const std::lock_guard<std::mutex> guard(lock);
        running.erase(outcome.name);
        answered[outcome.name] = std::move(outcome);
        // Raised after the answer is stored, so whoever wakes finds it there.
        RaiseWakeSignal(wakeFd);
    }
};

HostLookups::HostLookups() : m_shared(std::make_shared<Shared>()), m_lookup(ResolveHostName) {}

HostLookups::~HostLookups() = default;

int HostLookups::WakeHandle() const { return m_shared->wakeFd; }

void HostLookups::Start(const std::string& name, std::vector<std::uint8_t> payload, int copies, CommandRoute route)
{
    // Filed before the check for a running lookup, so a request that joins one still gets its
    // answer, under a deadline of its own.
    m_requests.emplace(m_nextTicket++, Request{name, Clock::now() + m_giveUpAfter, m_giveUpAfter, std::move(payload), copies, route});
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->running.count(name) != 0)
            return;
        m_shared->running.insert(name);
        m_shared->answered.erase(name);  // an answer from before is not this press's answer
    }
    try {
        // The thread holds copies and never this, so it may outlast the HostLookups object.
        std::thread([shared = m_shared, lookup = m_lookup, name] {
            Outcome outcome{name, std::nullopt, {}, {}, 0, CommandRoute::Gateway};
            outcome.address = lookup(name, outcome.failure);
            shared->Answer(std::move(outcome));
        }).detach();
    } catch (const std::system_error& error) {
        // Answer takes the mutex, which the block above has released by now. It also clears the
        // name from running, so a later Start can try again.
        m_shared->Answer(
            Outcome{name, std::nullopt, std::string("name lookup could not start: ") + error.what(), {}, 0,
                    CommandRoute::Gateway});
    }
}

std::optional<HostLookups::Clock::time_point> HostLookups::NextDeadline() const
{
    std::optional<Clock::time_point> next;
    // Every request is looked at because a shorter bound set later can make a newer request expire
    // first.
    for (const auto& [ticket, request] : m_requests)
        if (!next || request.deadline < *next)
            next = request.deadline;
    return next;
}

std::vector<HostLookups::Outcome> HostLookups::Collect(Clock::time_point now)
{
    // Drained before the answers are taken: one that arrives in between raises the signal again
    // instead of being missed.
    DrainWakeSignal(m_shared->wakeFd);

    std::map<std::string, Outcome> answered;
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        answered.swap(m_shared->answered);
    }
    std::vector<Outcome> done;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        Request& request = it->second;
        // An answer that is here wins even past the deadline. It is copied, not moved, because
        // several requests may share the name.
        if (auto found = answered.find(request.name); found != answered.end()) {
            done.push_back({request.name, found->second.address, found->second.failure, std::move(request.payload),
                            request.copies, request.route});
        } else if (now >= request.deadline) {
            done.push_back({request.name, std::nullopt,
                            "no answer from the name server within " + SecondsText(request.bound),
                            std::move(request.payload), request.copies, request.route});
        } else {
            ++it;
            continue;
        }
        it = m_requests.erase(it);
    }
    return done;
}
