#include "commandset/command_set_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "protocol/command_settings.h"
#include "protocol/gateway_commands.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"
#include "commandset/toml_nesting.h"
#include "commandset/toml_text.h"

namespace {

constexpr std::string_view kFormatName = "morvane-command-set";
// Counted in UTF-8 bytes, not characters: a Hangul syllable takes three, so such a name has room
// for 21.
constexpr std::size_t kMostColumnNameBytes = 64;

class Reader {
public:
    explicit Reader(std::string_view fileName) : m_file(fileName) {}

    CommandSetRead Read(std::string_view text)
    {
        if (text.size() > kMostSetFileBytes)
            return Fail(0, "the file has " + std::to_string(text.size()) + " bytes, more than a set may have (" +
                               std::to_string(kMostSetFileBytes) + ")");
        // The parser walks nested tables recursively: a file nested deeper
        // than a set can be is refused before it sees it.
        if (const auto fault = FindTomlNestingFault(text, kMostSetNesting))
            return {std::nullopt, m_file + ":" + std::to_string(fault->line) + ":" + std::to_string(fault->column) +
                                      ": " + fault->what + " (a set nests tables, keys and values at most " +
                                      std::to_string(kMostSetNesting) + " levels deep)"};
        toml::parse_result parsed = toml::parse(text, m_file);
        if (!parsed)
            return Fail(static_cast<int>(parsed.error().source().begin.line),
                        std::string(parsed.error().description()));
        const toml::table& root = parsed.table();
        for (const auto& [key, node] : root)
            if (key != "format" && key != "version" && key != "step")
                return Fail(Line(node), "\"" + std::string(key.str()) + "\" is no key of a command set");
        const auto format = root["format"].value<std::string>();
        if (!format || *format != kFormatName)
            return Fail(Line(root, "format"), "not a command set: it needs format = \"" + std::string(kFormatName) + "\"");
        // as_integer gives null for any other type, so version = "1" or version = 1.0 is reported
        // as no format version.
        const auto* version = root["version"].as_integer();
        if (version == nullptr)
            return Fail(Line(root, "format"), "no format version (version = " + std::to_string(kCommandSetVersion) + ")");
        if (version->get() != kCommandSetVersion)
            return Fail(Line(*version), "format version " + std::to_string(version->get()) +
                                            " is not one this program reads (it reads " +
                                            std::to_string(kCommandSetVersion) + ")");
        // Null as well when the file says [step] with single brackets, which makes one table and
        // not an array of tables.
        const auto* steps = root["step"].as_array();
        if (steps == nullptr || steps->empty())
            return Fail(Line(root, "version"), "the set holds no step ([[step]])");
        if (steps->size() > kMostSteps)
            return Fail(Line(*steps), "the set holds " + std::to_string(steps->size()) + " steps, more than " +
                                          std::to_string(kMostSteps));
        CommandSet set;
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const toml::table* step = (*steps)[i].as_table();
            if (step == nullptr)
                return Fail(Line((*steps)[i]), "step " + std::to_string(i + 1) + " is not a table");
            CommandStep read;
            if (std::string why = ReadStep(*step, read); !why.empty())
                return Fail(Line(*step), "step " + std::to_string(i + 1) + ": " + why);
            set.steps.push_back(std::move(read));
        }
        return {std::move(set), {}};
    }

private:
    static int Line(const toml::node& node) { return static_cast<int>(node.source().begin.line); }
    static int Line(const toml::table& table, std::string_view key)
    {
        const toml::node* node = table.get(key);
        return node != nullptr ? Line(*node) : 1;
    }

    CommandSetRead Fail(int line, const std::string& message) const
    {
        return {std::nullopt, m_file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message};
    }

    // The step's fields, checked; the reason when one is wrong (its line put in front by the caller).
    std::string ReadStep(const toml::table& step, CommandStep& out)
    {
        out.line = Line(step);
        // A misspelt optional key such as "copy" would otherwise be passed over and the step sent
        // with the default copies.
        for (const auto& [key, node] : step)
            if (key != "route" && key != "bytes" && key != "copies" && key != "meaning" && key != "open")
                return "\"" + std::string(key.str()) + "\" is no key of a step";
        const auto route = step["route"].value<std::string>();
        const auto named = route ? RouteNamed(*route) : std::nullopt;
        if (!named)
            return "route " + (route ? "\"" + *route + "\"" : std::string("missing")) +
                   ": it is gateway, envelope or serial";
        out.route = *named;
        // The type is checked, but the text is not compared with the bytes, so a stale or edited
        // meaning does not change what is sent.
        if (const toml::node* node = step.get("meaning"); node != nullptr && !node->is_string())
            return "meaning is text";
        const auto bytes = step["bytes"].value<std::string>();
        if (!bytes)
            return "bytes: the command in hex digits is missing";
        if (std::string why = ReadBytes(*bytes, out); !why.empty())
            return why;
        // What the send buttons refuse, a set cannot send either.
        if (const PlannedSend send = PlanSend(out.route, out.bytes); !send.plan)
            return RefusalText(send.refusal);
        // The default when the file names no copies. It depends on route and bytes, so both must
        // be in out by now; a copies key below replaces it.
        out.copies = CopiesOn(out.route, out.bytes);
        if (const toml::node* copies = step.get("copies")) {
            // value<std::int64_t>() can also convert a float such as 2.0, hence the separate
            // is_integer test.
            const auto value = copies->value<std::int64_t>();
            if (!copies->is_integer() || !value || *value < 1 || *value > kMostCopies)
                return "copies: a number 1 to " + std::to_string(kMostCopies);
            out.copies = static_cast<int>(*value);
        }
        if (const toml::node* open = step.get("open"))
            return ReadOpen(*open, out);
        return {};
    }

    static std::string ReadBytes(const std::string& text, CommandStep& out)
    {
        // No byte at all is what the window sends for an empty row.
        HexBytesRead read = ReadHexBytes(text);
        if (!read.bytes)
            return "bytes \"" + text + "\": " + HexReadFault(read);
        out.bytes = std::move(*read.bytes);
        return {};
    }

    // Looks each open setting up in the decoded command, puts the list in the command's order,
    // then composes the command again from the values found and compares it with the recorded
    // bytes. out.bytes and out.route must be set already.
    static std::string ReadOpen(const toml::node& node, CommandStep& out)
    {
        const toml::table* open = node.as_table();
        if (open == nullptr)
            return "open is a table of settings and device-list columns";
        const CommandMeaning meaning = DecodeCommand(out.bytes, out.route);
        std::vector<SettingValueGiven> check;
        for (const auto& [key, value] : *open) {
            const auto column = value.value<std::string>();
            if (!value.is_string() || column->empty() || column->size() > kMostColumnNameBytes)
                return "open." + std::string(key.str()) + ": the name of a device-list column (1 to " +
                       std::to_string(kMostColumnNameBytes) + " bytes)";
            // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would
            // be negative, fall below 0x20 and be refused.
            if (std::any_of(column->begin(), column->end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
                return "open." + std::string(key.str()) + ": a column name holds no control character";
            const std::string setting(key.str());
            const auto current = SettingValue(meaning, setting);
            if (!current) {
                // Let the composer say what the command carries.
                return ComposeWithSettings(out.bytes, out.route,
                                           std::vector<SettingValueGiven>{{setting, ""}})
                    .error;
            }
            check.push_back({setting, *current});
            out.open.push_back({setting, *column});
        }
        // In the command's own order of settings, whatever order the file gives them.
        const std::vector<std::string_view> order = SettingNames(meaning.kind);
        // The rank is a position in order; a name not found there gets end() and sorts last, and
        // the stable sort keeps such names as they came.
        const auto rank = [&](const std::string& setting) { return std::find(order.begin(), order.end(), setting); };
        std::stable_sort(out.open.begin(), out.open.end(),
                         [&](const OpenValue& a, const OpenValue& b) { return rank(a.setting) < rank(b.setting); });
        // A setting read back must compose the same command again: otherwise the
        // recorded bytes carry something the window's composer would not write.
        if (ComposeWithSettings(out.bytes, out.route, check).bytes != out.bytes)
            return "the command " + HexText(out.bytes) + " is not one the window composes, so it leaves nothing open";
        return {};
    }

    std::string m_file;
};

}  // namespace

CommandSetRead ReadCommandSet(std::string_view text, std::string_view fileName)
{
    return Reader(fileName).Read(text);
}

// Applies the same limit as Read: 4096 steps pass, 4097 are refused. WriteCommandSet does not look
// at the count, so ask here first.
std::string SetSavingRefusal(const CommandSet& set)
{
    if (set.steps.size() > kMostSteps)
        return "the set would hold " + std::to_string(set.steps.size()) + " steps, more than the " +
               std::to_string(kMostSteps) + " a set file may hold";
    return {};
}

std::string WriteCommandSet(const CommandSet& set)
{
    std::string out =
        "# Morvane command set: each [[step]] is one command, sent in this order.\n"
        "# route: gateway (the gateway's own datagram), envelope (a field device behind\n"
        "# the gateway, in a CAN frame envelope) or serial (a field device's serial frame).\n"
        "# bytes: the command in hex. copies: times it goes out back to back.\n"
        "# open: settings left open, each taken from the device list's column named.\n"
        "# meaning: the command in the window's words; ignored when the set is read.\n"
        "format = \"" + std::string(kFormatName) + "\"\n"
        "version = " + std::to_string(kCommandSetVersion) + "\n";
    for (const CommandStep& step : set.steps)
        out += StepToml(step, StepWords::WithMeaning);
    return out;
}

std::string StepToml(const CommandStep& step, StepWords words)
{
    std::string out = "\n[[step]]\n";
    out += "route = \"" + std::string(RouteName(step.route)) + "\"\n";
    out += "bytes = \"" + HexText(step.bytes) + "\"\n";
    out += "copies = " + std::to_string(step.copies) + "\n";
    if (words == StepWords::CommandsOnly)
        return out;
    out += "meaning = " + TomlString(StepMeaning(step)) + "\n";
    if (!step.open.empty()) {
        out += "open = { ";
        for (std::size_t i = 0; i < step.open.size(); ++i)
            out += (i == 0 ? "" : ", ") + step.open[i].setting + " = " + TomlString(step.open[i].column);
        out += " }\n";
    }
    return out;
}
