#include "ctl/ctl_json.h"

#include <cstdio>

#include "protocol/meaning_words.h"

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
            return 0;
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Printable ASCII but the quote and the backslash goes in as it is, a run at a time.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
                break;
            ++plain;
        }
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size())
            break;
        const char c = text[i];
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '"';
}

std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string TargetJson(const TargetOutcome& outcome)
{
    // Written into one string: a line for each of thousands of devices.
    std::string out;
    out.reserve(256);
    out += "{\"target\": ";
    AppendJsonString(out, outcome.target);
    out += ", \"values\": {";
    for (std::size_t i = 0; i < outcome.values.size(); ++i) {
        if (i != 0)
            out += ", ";
        AppendJsonString(out, outcome.values[i].first);
        out += ": ";
        AppendJsonString(out, outcome.values[i].second);
    }
    out += "}, \"result\": ";
    AppendJsonString(out, outcome.result);
    out += ", \"steps\": [";
    if (outcome.steps != nullptr)
        for (std::size_t i = 0; i < outcome.steps->steps.size(); ++i) {
            const CommandStep& step = outcome.steps->steps[i];
            out += i == 0 ? "{\"route\": " : ", {\"route\": ";
            AppendJsonString(out, RouteName(step.route));
            out += ", \"bytes\": ";
            AppendJsonString(out, HexText(step.bytes));
            out += ", \"copies\": ";
            out += std::to_string(step.copies);
            out += ", \"meaning\": ";
            AppendJsonString(out, StepMeaning(step));
            out += '}';
        }
    out += "], \"changes\": [";
    for (std::size_t i = 0; i < outcome.changes.size(); ++i) {
        if (i != 0)
            out += ", ";
        AppendJsonString(out, outcome.changes[i]);
    }
    out += "], \"reason\": ";
    AppendJsonString(out, outcome.reason);
    out += '}';
    return out;
}

std::string SummaryJson(const std::map<std::string, std::uint64_t>& results, bool check, int status)
{
    std::uint64_t targets = 0;
    for (const auto& [result, count] : results)
        targets += count;
    std::string out = "{\"summary\": {\"targets\": " + std::to_string(targets);
    for (const char* result : {"sent", "failed", "refused", "unchanged", "planned"}) {
        const auto found = results.find(result);
        out += ", \"" + std::string(result) + "\": " + std::to_string(found == results.end() ? 0 : found->second);
    }
    return out + "}, \"check\": " + (check ? "true" : "false") + ", \"status\": " + std::to_string(status) + "}";
}
