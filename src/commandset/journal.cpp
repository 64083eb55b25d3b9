#include "commandset/journal.h"

#include "commandset/command_set_file.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "transport/atomic_file.h"
#include "commandset/text_file.h"
#include "commandset/toml_nesting.h"
#include "commandset/toml_text.h"
#include "protocol/meaning_words.h"
#include "protocol/send_policy.h"
#include "base/codec.h"

namespace {

constexpr std::string_view kFormatName = "morvane-journal";
constexpr int kVersion = 1;
constexpr std::size_t kMostJournalBytes = 1024 * 1024;
// Counted before a leading dot is escaped and the endings are added: at most 160 + 2, then 5 for
// .toml and 8 for .writing, 175 in all.
constexpr std::size_t kMostFileNameChars = 160;

std::filesystem::path PathOf(const std::string& utf8)
{
    // As char8_t the text is read as UTF-8 on every platform; from plain chars Windows would use
    // its code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Hash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace

std::string JournalFilePath(const std::string& folder, std::string_view target)
{
    std::string name;
    // Bytes are taken unsigned, as isalnum is undefined for negative values. "/dev/ttyUSB0"
    // becomes "%2Fdev%2FttyUSB0"; '%' itself is escaped too, so two targets cannot share an
    // escaped name.
    for (unsigned char c : target) {
        if (std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_') {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    // 143 characters are kept, and '~' with 16 hash digits brings the name back to 160. A '~' in a
    // target is escaped, so a shortened name cannot equal a full one.
    if (name.size() > kMostFileNameChars)
        name = name.substr(0, kMostFileNameChars - 17) + "~" + Hash(target);
    // "." and ".." are no target; a name that starts with a dot is written so it shows.
    if (!name.empty() && name[0] == '.')
        name = "%2E" + name.substr(1);
    return folder + "/" + name + ".toml";
}

std::string JournalFolderProblem(const std::string& folder, JournalUse use)
{
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(folder), error);
    if (error || !std::filesystem::exists(status))
        return use == JournalUse::ReadByCheck && std::filesystem::status_known(status) &&
                       status.type() == std::filesystem::file_type::not_found
                   ? std::string()
                   : folder + ": no such folder (make it first: the journal is kept there)";
    if (!std::filesystem::is_directory(status))
        return folder + ": not a folder";
    return {};
}

JournalRead ReadJournal(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(PathOf(path), error)))
        return {};
    const auto fail = [&](const std::string& why) { return JournalRead{std::nullopt, path + ": " + why}; };
    // Only a regular file of the folder's own is read: a link or a pipe put
    // in an entry's place is no journal (and a pipe would never answer).
    const TextFileRead file = ReadTextFile(path, kMostJournalBytes, Links::Refused);
    if (!file.text)
        return {std::nullopt, file.error};
    if (const auto fault = FindTomlNestingFault(*file.text, 4))
        return fail("line " + std::to_string(fault->line) + ": " + fault->what);
    toml::parse_result parsed = toml::parse(*file.text, path);
    if (!parsed)
        return fail("line " + std::to_string(parsed.error().source().begin.line) + ": " +
                    std::string(parsed.error().description()));
    const toml::table& root = parsed.table();
    if (root["format"].value<std::string>() != std::string(kFormatName) || root["version"].value<int>() != kVersion)
        return fail("not a journal file of this program (format = \"" + std::string(kFormatName) + "\", version 1)");
    // A device whose sending began and never ended: no entry, sent again.
    if (root["sending"].value_or(false))
        return {};
    JournalEntry entry;
    entry.target = root["target"].value_or(std::string());
    entry.set = root["set"].value_or(std::string());
    if (const toml::array* steps = root["step"].as_array()) {
        for (const toml::node& node : *steps) {
            const toml::table* step = node.as_table();
            const auto route = step ? RouteNamed((*step)["route"].value_or(std::string())) : std::nullopt;
            HexBytesRead bytes = ReadHexBytes(step ? (*step)["bytes"].value_or(std::string()) : std::string());
            const int copies = step ? (*step)["copies"].value_or(0) : 0;
            if (!route || !bytes.bytes || copies < 1 || copies > kMostCopies)
                return fail("line " + std::to_string(node.source().begin.line) + ": a step needs its route, bytes and copies");
            CommandStep taken;
            taken.route = *route;
            taken.bytes = std::move(*bytes.bytes);
            taken.copies = copies;
            entry.commands.steps.push_back(std::move(taken));
        }
    }
    if (entry.target.empty() || entry.commands.steps.empty())
        return fail("a journal names its target and holds the steps the device took");
    return {std::move(entry), {}};
}

bool ClearJournal(const std::string& path, std::string& why)
{
#ifdef _WIN32
    // Replaced by a mark rather than deleted: Wine deletes what a Unix link
    // in the entry's place leads to, a rename replaces the link itself.
    AtomicFileWriter mark(path);
    if (mark.Open(why) && mark.Write("format = \"" + std::string(kFormatName) + "\"\nversion = " +
                                         std::to_string(kVersion) + "\nsending = true\n",
                                     why) &&
        mark.Commit(why))
        return true;
    why += "; nothing sent (the journal would keep what the device may no longer hold)";
    return false;
#else
    std::error_code error;
    // A link in the entry's place goes itself; what it leads to is not touched.
    std::filesystem::remove(PathOf(path), error);
    if (error) {
        why = path + ": " + error.message() + "; nothing sent (the journal would keep what the device may no longer hold)";
        return false;
    }
    return true;
#endif
}

bool WriteJournal(const std::string& path, const JournalEntry& entry, std::string& why)
{
    std::string text = "# What morvanectl last sent this device whole; it cannot know what the device holds now.\n"
                       "format = \"" + std::string(kFormatName) + "\"\nversion = " + std::to_string(kVersion) +
                       "\ntarget = " + TomlString(entry.target) + "\nset = " + TomlString(entry.set) + "\n";
    for (const CommandStep& step : entry.commands.steps)
        text += StepToml(step, StepWords::CommandsOnly);
    // A new temporary file of this run's own beside the entry, never one
    // that is there already (a link planted there leads outside the folder).
    AtomicFileWriter file(path);
    return file.Open(why) && file.Write(text, why) && file.Commit(why);
}

// Steps are compared by position, so the same commands in another order differ. Settings left open
// are not compared, and the size test keeps the index valid for both.
bool SameCommands(const CommandSet& a, const CommandSet& b)
{
    if (a.steps.size() != b.steps.size())
        return false;
    for (std::size_t i = 0; i < a.steps.size(); ++i)
        if (a.steps[i].route != b.steps[i].route || a.steps[i].bytes != b.steps[i].bytes ||
            a.steps[i].copies != b.steps[i].copies)
            return false;
    return true;
}
