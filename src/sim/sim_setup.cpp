#include "sim/sim_setup.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "commandset/target.h"

std::string AdapterTarget(const std::string& line)
{
    return std::string(kCanAdapterPrefix) + line;
}

namespace {

void Apply(const SimFaultRequest& request, SimFaults& faults)
{
    switch (request.kind) {
    case SimFaultRequest::Kind::Loss: faults.lossPercent = static_cast<int>(request.value); break;
    case SimFaultRequest::Kind::Delay: faults.delayMs = static_cast<int>(request.value); break;
    case SimFaultRequest::Kind::Silent: faults.silent = true; break;
    case SimFaultRequest::Kind::Gone: faults.goneAfter = request.value; break;
    case SimFaultRequest::Kind::Bell: faults.bell = true; break;
    case SimFaultRequest::Kind::NoAck: faults.noAck = true; break;
    }
}

}  // namespace

bool ApplySimFaults(const SimOptions& options, SimPlant& plant, std::string& why)
{
    using Kind = SimPlant::DeviceKind;
    const std::pair<Kind, std::size_t> kinds[]{{Kind::Gateway, plant.GatewayCount()},
                                               {Kind::Serial, plant.SerialCount()},
                                               {Kind::Adapter, plant.AdapterCount()}};
    for (const SimFaultRequest& request : options.faults) {
        bool named = false;
        for (const auto& [kind, count] : kinds)
            for (std::size_t i = 0; i < count; ++i) {
                const std::string& target = plant.Target(kind, i);
                const bool all = request.target.empty();
                if (!all && request.target != target &&
                    !(kind == Kind::Adapter && AdapterTarget(request.target) == target))
                    continue;
                const bool adapterOnly =
                    request.kind == SimFaultRequest::Kind::Bell || request.kind == SimFaultRequest::Kind::NoAck;
                if (adapterOnly && kind != Kind::Adapter) {
                    if (all)
                        continue;
                    why = request.kind == SimFaultRequest::Kind::Bell
                              ? "--bell " + request.target + ": only an adapter answers BELL"
                              : "--no-ack " + request.target + ": only an adapter has a bus";
                    return false;
                }
                Apply(request, plant.Faults(kind, i));
                named = true;
            }
        if (!named && !request.target.empty()) {
            why = "'" + request.target + "' is no simulated device";
            return false;
        }
    }
    return true;
}

namespace {

// A line's identity: its path made absolute, with every link that exists followed.
std::string LineIdentity(const std::string& named)
{
#ifdef _WIN32
    std::string lower;
    for (char c : named)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("\\\\.\\") ? lower.substr(4) : lower;
#else
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(named, error);
    const std::filesystem::path identity = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : identity).string();
#endif
}

}  // namespace

bool LinesGivenOnce(const SimOptions& options, std::string& why)
{
    std::map<std::string, std::string> seen;
    for (const auto* lines : {&options.serials, &options.adapters})
        for (const std::string& named : *lines) {
            if (named == kNewPty)
                continue;
            const auto [first, added] = seen.emplace(LineIdentity(named), named);
            if (!added) {
                why = named + " is given twice" + (first->second == named ? "" : " (as " + first->second + ")");
                return false;
            }
        }
    return true;
}
