/*
 * Installs a look-up function that notes the name it is asked for, waits out the delay, or an hour
 * when silent, and then answers. The destructor sets the closing flag under the same mutex and
 * wakes the waiting look-ups, so they return at once instead of sitting out their time.
 */
#include "gui/name_server_stand_in.h"

#include <arpa/inet.h>

#include <chrono>

NameServerStandIn::NameServerStandIn(HostLookups& lookups, int delayMs, bool silent)
{
    m_state->delayMs = delayMs;
    m_state->silent = silent;
    lookups.SetLookupFunction([state = m_state](const std::string& name, std::string& why) -> std::optional<in_addr> {
        std::unique_lock<std::mutex> guard(state->lock);
        state->asked << QString::fromStdString(name);
        const auto wait = state->silent ? std::chrono::milliseconds(std::chrono::hours(1))
                                        : std::chrono::milliseconds(state->delayMs);
        // The wait releases the mutex, so Asked() and other look-ups get in meanwhile.
        state->wake.wait_for(guard, wait, [&] { return state->closing; });
        if (state->silent || name.ends_with(".invalid")) {
            why = "Name or service not known";
            return std::nullopt;
        }
        in_addr gateway{};
        inet_pton(AF_INET, "192.168.0.8", &gateway);
        return gateway;
    });
}

NameServerStandIn::~NameServerStandIn()
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->closing = true;
    m_state->wake.notify_all();
}

QStringList NameServerStandIn::Asked() const
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->asked;
}
