#include "ctl/held_devices.h"

#include <algorithm>
#include <cstring>

// Each device: its ticket (4 bytes, all ones for none), then numbers as
// LEB128 and texts as a length and their bytes.
namespace {
constexpr std::uint32_t kNoTicket = 0xFFFFFFFF;
}

void HeldDevices::PutNumber(std::uint64_t number)
{
    do {
        const auto low = static_cast<char>(number & 0x7F);
        number >>= 7;
        m_bytes.push_back(static_cast<char>(low | (number != 0 ? 0x80 : 0)));
    } while (number != 0);
}

void HeldDevices::PutText(std::string_view text)
{
    PutNumber(text.size());
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

std::uint64_t HeldDevices::TakeNumber()
{
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(m_bytes.front());
        m_bytes.pop_front();
        number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return number;
    }
}

std::string HeldDevices::TakeText()
{
    const std::size_t size = TakeNumber();
    std::string text(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(size));
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(size));
    return text;
}

void HeldDevices::Push(const FinishedDevice& done)
{
    const std::uint32_t ticket = done.result.ticket ? static_cast<std::uint32_t>(*done.result.ticket) : kNoTicket;
    char packed[sizeof ticket];
    std::memcpy(packed, &ticket, sizeof ticket);
    m_bytes.insert(m_bytes.end(), packed, packed + sizeof packed);
    const TargetOutcome& outcome = done.outcome;
    PutNumber(static_cast<std::uint64_t>(done.result.outcome));
    PutText(done.result.reason);
    PutText(outcome.target);
    PutText(outcome.result);
    PutNumber(outcome.values.size());
    for (const auto& [column, value] : outcome.values)
        PutText(value);
    PutNumber(outcome.changes.size());
    for (const std::string& change : outcome.changes)
        PutText(change);
    PutSteps(outcome.steps);
    PutSteps(done.earlier.get());
    PutText(done.journalPath);
    PutText(done.deviceName);
}

void HeldDevices::PutSteps(const CommandSet* set)
{
    PutNumber(set != nullptr ? set->steps.size() + 1 : 0);
    if (set != nullptr)
        for (const CommandStep& step : set->steps) {
            PutNumber(static_cast<std::uint64_t>(step.route));
            PutNumber(static_cast<std::uint64_t>(step.copies));
            PutText({reinterpret_cast<const char*>(step.bytes.data()), step.bytes.size()});
        }
}

std::unique_ptr<CommandSet> HeldDevices::TakeSteps()
{
    const std::size_t steps = TakeNumber();
    if (steps == 0)
        return nullptr;
    auto set = std::make_unique<CommandSet>();
    for (std::size_t s = 0; s + 1 < steps; ++s) {
        CommandStep step;
        step.route = static_cast<CommandRoute>(TakeNumber());
        step.copies = static_cast<int>(TakeNumber());
        const std::string bytes = TakeText();
        step.bytes.assign(bytes.begin(), bytes.end());
        set->steps.push_back(std::move(step));
    }
    return set;
}

std::optional<std::size_t> HeldDevices::FrontTicket() const
{
    std::uint32_t ticket = kNoTicket;
    char packed[sizeof ticket];
    std::copy_n(m_bytes.begin(), sizeof ticket, packed);
    std::memcpy(&ticket, packed, sizeof ticket);
    if (ticket == kNoTicket)
        return std::nullopt;
    return ticket;
}

FinishedDevice HeldDevices::Pop()
{
    FinishedDevice done;
    if (const std::optional<std::size_t> ticket = FrontTicket())
        done.result.ticket = *ticket;
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + sizeof(std::uint32_t));
    done.result.outcome = static_cast<DeviceSendResult::Outcome>(TakeNumber());
    done.result.reason = TakeText();
    TargetOutcome& outcome = done.outcome;
    outcome.target = TakeText();
    outcome.result = TakeText();
    const std::size_t values = TakeNumber();
    for (std::size_t v = 0; v < values; ++v)
        outcome.values.emplace_back(m_columns[v], TakeText());
    const std::size_t changes = TakeNumber();
    for (std::size_t c = 0; c < changes; ++c)
        outcome.changes.push_back(TakeText());
    done.composed = TakeSteps();
    outcome.steps = done.composed.get();
    done.earlier = TakeSteps();
    done.journalPath = TakeText();
    done.deviceName = TakeText();
    return done;
}
