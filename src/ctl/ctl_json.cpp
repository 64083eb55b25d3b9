#include "ctl/ctl_json.h"

#include <cstdio>

#include "protocol/meaning_words.h"

#include "base/utf8.h"

namespace {

void AppendUnicodeEscape(std::string& out, std::uint32_t code)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
    out += escaped;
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
        const Utf8Character character = ReadUtf8Character(text, i);
        if (character.length == 0) {
            // A byte that is no UTF-8: U+DC80 to U+DCFF, as Python's
            // surrogateescape reads it, so that no two inputs print alike
            // (a real character never takes a surrogate's place).
            AppendUnicodeEscape(out, 0xDC00 + static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        const std::uint32_t code = character.code;
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
            // Controls, C1 controls (NEL) and the line and paragraph
            // separators, which end lines for some readers.
            AppendUnicodeEscape(out, code);
        } else {
            out.append(text.substr(i, character.length));
        }
        i += character.length;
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
    out += ", \"evidence\": ";
    AppendJsonString(out, EvidenceName(outcome.evidence));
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

std::string SummaryJson(const std::map<std::string, std::uint64_t>& results, bool check, int status,
                        std::string_view reason)
{
    std::uint64_t targets = 0;
    for (const auto& [result, count] : results)
        targets += count;
    std::string out = "{\"summary\": {\"targets\": " + std::to_string(targets);
    for (const char* result : {"sent", "failed", "refused", "unchanged", "planned"}) {
        const auto found = results.find(result);
        out += ", \"" + std::string(result) + "\": " + std::to_string(found == results.end() ? 0 : found->second);
    }
    out += "}, \"check\": ";
    out += check ? "true" : "false";
    out += ", \"status\": " + std::to_string(status);
    if (!reason.empty()) {
        out += ", \"reason\": ";
        AppendJsonString(out, reason);
    }
    return out + "}";
}
