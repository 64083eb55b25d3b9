/*
 * Matches COM numbers to present devices by following both names through their links and comparing
 * where they end, so a stable name and a plain device node meet.
 */
#include "ui/port_names.h"

#include <filesystem>
#include <system_error>

#include "transport/port_settings_text.h"
#include "transport/serial_port.h"

namespace {

// The device a name leads to: a stable name (/dev/serial/by-id/...) is a link.
std::string Resolved(const std::string& name)
{
    std::error_code failed;
    const std::filesystem::path real = std::filesystem::canonical(name, failed);
    // A name that cannot be resolved is compared as written, with no exception thrown.
    return failed ? name : real.string();
}

}  // namespace

std::map<int, std::string> PresentPortNames(const std::vector<SerialDeviceInfo>& devices)
{
    std::map<int, std::string> names;
    for (int port = 1; port <= kLastMappedPort; ++port) {
        const std::string device = Resolved(SerialDeviceName(port));
        for (const SerialDeviceInfo& present : devices) {
            if (Resolved(present.path) != device)
                continue;
            std::string what = present.maker;
            if (!present.product.empty())
                what += (what.empty() ? "" : " ") + present.product;
            // With neither maker nor product known, the bare path serves as the name.
            names[port] = what.empty() ? present.path : what + " (" + present.path + ")";
            break;
        }
    }
    return names;
}
