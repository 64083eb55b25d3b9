#include "commandset/set_diff.h"

#include <algorithm>

#include "protocol/command_settings.h"
#include "protocol/meaning_words.h"
#include "base/diagnostic_text.h"

namespace {

// The column a setting is left open to, or nothing.
const OpenValue* OpenFor(const CommandStep& step, std::string_view setting)
{
    const auto found = std::find_if(step.open.begin(), step.open.end(),
                                    [&](const OpenValue& open) { return open.setting == setting; });
    return found == step.open.end() ? nullptr : &*found;
}

// An open setting is shown by its column instead of the value in its bytes. Two steps open to the
// same column therefore compare equal, while open against fixed shows as a difference. A setting
// the meaning lacks reads as empty text.
std::string SettingText(const CommandStep& step, const CommandMeaning& meaning, std::string_view setting)
{
    if (const OpenValue* open = OpenFor(step, setting))
        return "(open: " + open->column + ")";
    return SettingValue(meaning, setting).value_or("");
}

// The second step's bytes with its open settings at the first's values:
// what it sends where the device list gives the same values.
bool SameBytesBesideOpen(const CommandStep& a, const CommandMeaning& ma, const CommandStep& b)
{
    // With nothing open the bytes can be compared directly, without composing anything.
    if (a.open.empty() && b.open.empty())
        return a.bytes == b.bytes;
    std::vector<SettingValueGiven> values;
    // Settings open in either step take their value from the first step's meaning, so a
    // placeholder value in the second step's bytes does not count as a difference.
    for (const CommandStep* step : {&a, &b})
        for (const OpenValue& open : step->open)
            if (const auto value = SettingValue(ma, open.setting))
                values.push_back({open.setting, *value});
    const ComposedCommand aligned = ComposeWithSettings(b.bytes, b.route, values);
    // An empty result means the values could not be composed; the steps then count as different
    // and the caller prints their bytes.
    return !aligned.bytes.empty() && aligned.bytes == a.bytes;
}

void DiffStep(std::size_t index, const CommandStep& a, const CommandStep& b, std::vector<std::string>& lines)
{
    const std::string step = "step " + std::to_string(index + 1);
    // The bytes are decoded by route, so across two routes the meanings are not compared. The
    // route line is then the step's only one: bytes and copies are left out.
    if (a.route != b.route) {
        lines.push_back(step + ": route: " + std::string(RouteName(a.route)) + " → " + std::string(RouteName(b.route)));
        return;
    }
    const CommandMeaning ma = DecodeCommand(a.bytes, a.route);
    const CommandMeaning mb = DecodeCommand(b.bytes, b.route);
    // Unknown commands are not compared by setting even when both are Unknown. The two protocol
    // line kinds must also have equal values, or they count as different commands.
    const bool sameCommand = ma.kind == mb.kind && ma.kind != CommandMeaning::Kind::Unknown &&
                             (ma.kind != CommandMeaning::Kind::SendProtocolLine || ma.values == mb.values) &&
                             (ma.kind != CommandMeaning::Kind::ReceiveProtocolLine || ma.values == mb.values);
    if (!sameCommand) {
        if (a.bytes != b.bytes || !a.open.empty() || !b.open.empty())
            lines.push_back(step + ": " + ma.words + " (" + HexText(a.bytes) + ") → " + mb.words + " (" +
                            HexText(b.bytes) + ")");
    } else {
        // The words up to the first colon name the command; without a colon find gives npos and
        // substr keeps them all.
        const std::string head = step + " (" + ma.words.substr(0, ma.words.find(':')) + "): ";
        // The vector already holds earlier steps' lines, so only growth past this count shows that
        // a setting of this step differed.
        const std::size_t before = lines.size();
        for (std::string_view setting : SettingNames(ma.kind)) {
            const std::string va = SettingText(a, ma, setting);
            const std::string vb = SettingText(b, mb, setting);
            if (va != vb)
                lines.push_back(head + std::string(setting) + ": " + va + " → " + vb);
        }
        // Settings are not every byte (a length the command carries, for one):
        // equal settings must still send equal bytes, open values aside.
        if (lines.size() == before && !SameBytesBesideOpen(a, ma, b))
            lines.push_back(head + "bytes: " + HexText(a.bytes) + " → " + HexText(b.bytes));
    }
    if (a.copies != b.copies)
        lines.push_back(step + ": copies: " + std::to_string(a.copies) + " → " + std::to_string(b.copies));
}

}  // namespace

// Steps are not realigned: one inserted at the front shifts every later pair. With 3 and 5 steps,
// three pairs are compared and steps 4 and 5 are listed as only in the second; at most one of the
// two tail loops runs.
std::vector<std::string> DiffCommandSets(const CommandSet& first, const CommandSet& second)
{
    std::vector<std::string> lines;
    const std::size_t common = std::min(first.steps.size(), second.steps.size());
    for (std::size_t i = 0; i < common; ++i)
        DiffStep(i, first.steps[i], second.steps[i], lines);
    for (std::size_t i = common; i < first.steps.size(); ++i)
        lines.push_back("step " + std::to_string(i + 1) + ": only in the first: " + StepMeaning(first.steps[i]));
    for (std::size_t i = common; i < second.steps.size(); ++i)
        lines.push_back("step " + std::to_string(i + 1) + ": only in the second: " + StepMeaning(second.steps[i]));
    return lines;
}

std::string ShowStep(std::size_t index, const CommandStep& step)
{
    std::string line = std::to_string(index + 1) + "\t" + std::string(RouteName(step.route)) + "\t" +
                       HexText(step.bytes) + "\tx" + std::to_string(step.copies) + "\t" + StepMeaning(step);
    // The fields are separated by tabs, so the column name is escaped to keep a control character
    // in it from breaking the line up.
    for (const OpenValue& open : step.open)
        line += "\t" + open.setting + " = (" + EscapedText(open.column) + ")";
    return line;
}
