#include "sim/sim_state_file.h"

#include <filesystem>
#include <system_error>

#include "transport/atomic_file.h"

// Must stand before the include: it makes toml::parse return a result to test, where it would
// otherwise throw.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "commandset/toml_nesting.h"
#include "commandset/toml_text.h"

namespace {

constexpr std::string_view kFormatName = "morvane-sim-state";
constexpr int kMostNesting = 4;

}  // namespace

std::string WriteSimState(const SimPlant& plant)
{
    const SimCounts& counts = plant.Counts();
    std::string out = "# What each device morvane-sim stands in for holds now.\n"
                      "format = \"" + std::string(kFormatName) + "\"\nversion = " + std::to_string(kSimStateVersion) +
                      "\n\n[counts]\n";
    out += "taken = " + std::to_string(counts.taken) + "\n";
    out += "unknown = " + std::to_string(counts.unknown) + "\n";
    out += "malformed = " + std::to_string(counts.malformed) + "\n";
    out += "elsewhere = " + std::to_string(counts.elsewhere) + "\n";
    out += "lost = " + std::to_string(counts.lost) + "\n";
    out += "gone = " + std::to_string(counts.gone) + "\n";
    plant.ForEachDevice([&](const SimPlant::DeviceState& device) {
        if (device.settings.Empty())
            return;
        out += "\n[[device]]\ntarget = " + TomlString(device.target) + "\ndevice = \"" + std::string(device.device) +
               "\"\n";
        for (const auto& [name, value] : device.settings.Settings())
            out += name + " = " + TomlString(value) + "\n";
    });
    return out;
}

SimStateRead ReadSimState(std::string_view text, std::string_view fileName)
{
    const std::string file(fileName);
    // Without a node, or with one that has no position, the line is left out: "state.toml: why" in
    // place of "state.toml:12: why".
    const auto fail = [&](const toml::node* node, const std::string& why) {
        const int line = node != nullptr ? static_cast<int>(node->source().begin.line) : 0;
        return SimStateRead{std::nullopt, file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + why};
    };
    if (text.size() > kMostSimStateBytes)
        return fail(nullptr, "the file is larger than a state file may be");
    // Done before parsing, so text nested too deeply never reaches the parser.
    if (const auto fault = FindTomlNestingFault(text, kMostNesting))
        return {std::nullopt, file + ":" + std::to_string(fault->line) + ":" + std::to_string(fault->column) + ": " +
                                  fault->what};
    toml::parse_result parsed = toml::parse(text, file);
    if (!parsed)
        return {std::nullopt, file + ":" + std::to_string(parsed.error().source().begin.line) + ": " +
                                  std::string(parsed.error().description())};
    const toml::table& root = parsed.table();
    // A missing key or a value of another type gives an empty optional, which differs from any
    // string and so fails here too.
    if (root["format"].value<std::string>() != std::string(kFormatName))
        return fail(root.get("format"), "not a state file of morvane-sim (format = \"" + std::string(kFormatName) + "\")");
    if (root["version"].value<std::int64_t>() != kSimStateVersion)
        return fail(root.get("version"), "a state file version this program does not read");
    std::vector<SimStateDevice> devices;
    // No device key is no error: the result is then an empty list, which is what a run that took
    // nothing writes.
    if (const toml::node* node = root.get("device")) {
        const toml::array* array = node->as_array();
        if (array == nullptr)
            return fail(node, "device is an array of tables ([[device]])");
        for (const toml::node& entry : *array) {
            const toml::table* table = entry.as_table();
            if (table == nullptr)
                return fail(&entry, "a device is a table");
            SimStateDevice device;
            for (const auto& [key, value] : *table) {
                // Only strings pass; `address = 5` is refused, not converted.
                const std::optional<std::string> textValue = value.value<std::string>();
                if (!textValue)
                    return fail(&value, "\"" + std::string(key.str()) + "\" is not text");
                if (key == "target")
                    device.target = *textValue;
                else if (key == "device")
                    device.device = *textValue;
                else
                    device.settings.emplace_back(std::string(key.str()), *textValue);
            }
            // An empty string counts as missing.
            if (device.target.empty() || device.device.empty())
                return fail(table, "a device needs its target and device");
            devices.push_back(std::move(device));
        }
    }
    return {std::move(devices), {}};
}

bool WriteSimStateFile(const std::string& path, const SimPlant& plant, std::string& why)
{
    AtomicFileWriter writer(path);
    return writer.Open(why) && writer.Write(WriteSimState(plant), why) && writer.Commit(why);
}

bool PrepareSimStateFile(const std::string& path, const SimPlant& plant, std::string& why)
{
    if (path.empty()) {
        why = "--state needs a file's name";
        return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    if (path.back() == '/' || path.back() == '\\' || std::filesystem::is_directory(status)) {
        why = path + ": a folder, not a file for the state";
        return false;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        why = path + ": not a regular file";
        return false;
    }
    AtomicFileWriter::RemoveLeftovers(path);
    return WriteSimStateFile(path, plant, why);
}
