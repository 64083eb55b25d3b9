/*
 * Matches each fault request against the plant's devices by target and writes it into their
 * SimFaults. The devices must already be in the plant, since one added later gets no fault. The
 * first request that fits nothing stops the work, and the requests before it stay applied.
 */
#include "sim/sim_setup.h"

#include "commandset/target.h"

std::string AdapterTarget(const std::string& line)
{
    return std::string(kCanAdapterPrefix) + line;
}

namespace {

// Sets only the field for this kind, so different faults add up on one device, while a later
// request of the same kind replaces the earlier value.
void Apply(const SimFaultRequest& request, SimFaults& faults)
{
    switch (request.kind) {
    case SimFaultRequest::Kind::Loss: faults.lossPercent = static_cast<int>(request.value); break;
    case SimFaultRequest::Kind::Delay: faults.delayMs = static_cast<int>(request.value); break;
    case SimFaultRequest::Kind::Silent: faults.silent = true; break;
    case SimFaultRequest::Kind::Gone: faults.goneAfter = request.value; break;
    case SimFaultRequest::Kind::Bell: faults.bell = true; break;
    }
}

}  // namespace

bool ApplySimFaults(const SimOptions& options, CSimPlant& plant, std::string& why)
{
    using Kind = CSimPlant::DeviceKind;
    const std::pair<Kind, std::size_t> kinds[]{{Kind::Gateway, plant.GatewayCount()},
                                               {Kind::Serial, plant.SerialCount()},
                                               {Kind::Adapter, plant.AdapterCount()}};
    for (const SimFaultRequest& request : options.faults) {
        bool named = false;
        for (const auto& [kind, count] : kinds)
            for (std::size_t i = 0; i < count; ++i) {
                const std::string& target = plant.Target(kind, i);
                const bool all = request.target.empty();
                // An adapter may be named with or without its prefix: "COM5" also matches
                // "slcan:COM5".
                if (!all && request.target != target &&
                    !(kind == Kind::Adapter && AdapterTarget(request.target) == target))
                    continue;
                if (request.kind == SimFaultRequest::Kind::Bell && kind != Kind::Adapter) {
                    // A bell for every device means every adapter; the other kinds are passed
                    // over.
                    if (all)
                        continue;
                    why = "--bell " + request.target + ": only an adapter answers BELL";
                    return false;
                }
                Apply(request, plant.Faults(kind, i));
                named = true;
            }
        // A request that names no device is fine even when it reached none.
        if (!named && !request.target.empty()) {
            why = "'" + request.target + "' is no simulated device";
            return false;
        }
    }
    return true;
}
