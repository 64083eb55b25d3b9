#include "state/port_list_names.h"

std::vector<std::string> PortListWithNames(std::span<const std::string_view> items,
                                           const std::map<int, std::string>& presentNames)
{
    std::vector<std::string> shown;
    shown.reserve(items.size());
    for (const std::string_view item : items) {
        std::string text(item);
        for (const auto& [port, name] : presentNames) {
            // A name that says its port already ("USB Serial Port (COM5)") or says nothing adds nothing twice.
            if (!name.empty() && item == "COM" + std::to_string(port)) {
                text += "  " + name;
                break;
            }
        }
        shown.push_back(std::move(text));
    }
    return shown;
}
