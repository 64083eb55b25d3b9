#include "protocol/command_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "protocol/setting_lists.h"
#include "protocol/channel_commands.h"
#include "protocol/config_record.h"
#include "protocol/gateway_commands.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

namespace {

using Kind = CommandMeaning::Kind;

// How a value is spelled and where it goes. A rule's min and max limit the number or code for
// Number and List, but the count of bytes for Bytes.
enum class Form {
    Address,  // meaning.values[0..3], dotted decimal
    Number,   // meaning.values[slot], decimal min..max
    List,     // meaning.values[slot], an item of the list or its code min..max
    Bytes,    // meaning.data, minBytes..maxBytes bytes as hex
};

// One named setting of a command. For Address the slot and limits are not used, since PutSetting
// itself takes four parts of 0 to 255.
struct SettingRule {
    std::string_view name;
    Form form;
    std::size_t slot = 0;
    int min = 0;
    int max = 0;
    SettingList list = SettingList::None;
    int firstItemCode = 0;  // the code the list's first item sends; the others count on from it
};

// In the order of the LED list's items, because ItemCode indexes it by item. RowOf's 0 for off and
// 1 for on follow the same order.
constexpr int kLedCodes[]{tavik::kLedOff, tavik::kLedOn};
constexpr int kCanRateMax = 6;

constexpr SettingRule kGatewayAddress[]{{"address", Form::Address}};
constexpr SettingRule kGatewayCanRate[]{{"can_rate", Form::List, 0, 0, kCanRateMax, SettingList::CanSpeed}};
constexpr SettingRule kGatewayLed[]{{"led", Form::List, 0, tavik::kLedOff, tavik::kLedOn, SettingList::Led}};
// The reply mode's codes start at 2: its first item sends 2 and its third sends 4, the limit.
// RowOf takes the 2 off again before it sets the bits.
constexpr SettingRule kCommunication[]{{"can_rate", Form::List, 0, 0, kCanRateMax, SettingList::CanSpeed},
                                       {"frame_format", Form::List, 1, 0, 1, SettingList::FrameFormat},
                                       {"reply_mode", Form::List, 2, 2, 4, SettingList::ResponseKind, 2}};
constexpr SettingRule kReceiveAddress[]{{"receive_address", Form::Bytes, 0, 4, 4}};
constexpr SettingRule kSendAddress[]{{"send_address", Form::Bytes, 0, 4, 4}};
// The length byte in values[0] is no setting of its own; ComposeWithSettings sets it from the
// data.
constexpr SettingRule kSendData[]{
    {"send_data", Form::Bytes, 0, 0, static_cast<int>(tavik::kConfigSendDataShown)}};
constexpr SettingRule kSendPeriod[]{{"period", Form::Number, 0, 0, 65535}};
// The slots follow the order in which DecodeChannelCommand fills values: mode, baud index, count.
constexpr SettingRule kModeBaud[]{{"mode", Form::List, 0, 1, 7, SettingList::Mode, 1},
                                  {"baud", Form::List, 1, 0, 9, SettingList::ChannelBaud},
                                  {"count", Form::Number, 2, 0, 255}};
constexpr SettingRule kDataType[]{{"data_type", Form::List, 0, 1, 3, SettingList::DataType, 1},
                                  {"value", Form::Number, 1, 0, 255}};
constexpr SettingRule kValue[]{{"value", Form::Number, 0, 0, tavik::kValueMax}};
// Both directions share this rule. The line number in values[0] is no setting, so a decoded
// command keeps the line it had.
constexpr SettingRule kProtocolLine[]{{"data", Form::Bytes, 0, 0, static_cast<int>(tavik::kProtocolLineBytes)}};

// The spans view constant tables, so rules and names taken from them stay valid for the whole run.
// Unknown has no rules, which callers take as a command without settings.
std::span<const SettingRule> RulesOf(Kind kind)
{
    switch (kind) {
    case Kind::GatewayAddress: return kGatewayAddress;
    case Kind::GatewayCanRate: return kGatewayCanRate;
    case Kind::GatewayLed: return kGatewayLed;
    case Kind::ConfigCommunication: return kCommunication;
    case Kind::ConfigReceiveAddress: return kReceiveAddress;
    case Kind::ConfigSendData: return kSendData;
    case Kind::ConfigSendAddress: return kSendAddress;
    case Kind::ConfigSendPeriod: return kSendPeriod;
    case Kind::ChannelModeBaud: return kModeBaud;
    case Kind::ChannelDataType: return kDataType;
    case Kind::ChannelValue: return kValue;
    case Kind::SendProtocolLine:
    case Kind::ReceiveProtocolLine: return kProtocolLine;
    case Kind::Unknown: break;
    }
    return {};
}

const SettingRule* FindRule(Kind kind, std::string_view name)
{
    for (const SettingRule& rule : RulesOf(kind))
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// The code an item of a list sends (the LED list sends 00 and FF).
int ItemCode(const SettingRule& rule, std::size_t index)
{
    // The two LED codes are not consecutive, so counting on from a first code would not reach the
    // second. The index must be 0 or 1.
    if (rule.list == SettingList::Led)
        return kLedCodes[index];
    return rule.firstItemCode + static_cast<int>(index);
}

// The LED takes only its two codes; every other list any code in its range.
bool CodeAllowed(const SettingRule& rule, int code)
{
    if (rule.list == SettingList::Led)
        return code == tavik::kLedOff || code == tavik::kLedOn;
    return code >= rule.min && code <= rule.max;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> DecimalIn(std::string_view text, int min, int max)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so its end is compared too: "12a"
    // is refused, not read as 12. A number too large for an int comes back as an error, and a
    // leading plus sign is not taken.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::vector<std::uint8_t>> HexBytesOf(std::string_view text) { return ReadHexBytes(text).bytes; }

std::string Quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

std::string ListChoices(const SettingRule& rule)
{
    std::string choices;
    const auto items = ItemsOf(rule.list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int code = ItemCode(rule, i);
        // An item whose code lies outside the rule's limits is not offered, so the text names only
        // items that PutSetting takes.
        if (!CodeAllowed(rule, code))
            continue;
        choices += (choices.empty() ? "" : ", ") + std::string(items[i]);
    }
    // Gives "0 or 255" for the LED and a range such as "0 to 6" for the others, as only the LED
    // has a gap between its codes.
    return choices + " or a code " + std::to_string(rule.min) + (rule.list == SettingList::Led ? " or " : " to ") +
           std::to_string(rule.max);
}

// Writes one setting's value into the meaning; the reason when the value is not one it takes.
std::string PutSetting(CommandMeaning& meaning, const SettingRule& rule, std::string_view given)
{
    const std::string_view value = Trimmed(given);
    // The reason quotes the text as given, blanks included, while the checks use the trimmed
    // value. An empty return means the value was taken.
    const std::string refused = "setting " + std::string(rule.name) + ": " + Quoted(given) + " is not ";
    switch (rule.form) {
    case Form::Address: {
        std::array<int, 4> parts{};
        std::size_t start = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The last part runs to the end of the text, so "1.2.3.4.5" leaves "4.5" for
            // DecimalIn, which refuses it. A missing dot is refused before it enters the
            // arithmetic, where dot + 1 would wrap to 0 and start over at the first part.
            const std::size_t dot = i < 3 ? value.find('.', start) : value.size();
            const auto part = dot == std::string_view::npos ? std::nullopt
                                                            : DecimalIn(value.substr(start, dot - start), 0, 255);
            if (!part)
                return refused + "an IPv4 address (four numbers 0 to 255 with dots)";
            parts[i] = *part;
            start = dot + 1;
        }
        if (parts[3] == 0)
            return refused + "a device's address (it ends in 0)";
        // Written only after all four parts have passed, so a refused address leaves the meaning
        // as it was.
        meaning.values.assign(parts.begin(), parts.end());
        return {};
    }
    case Form::Number:
        if (const auto number = DecimalIn(value, rule.min, rule.max)) {
            // The slot must exist already, as values is not grown here.
            meaning.values[rule.slot] = *number;
            return {};
        }
        return refused + "a number " + std::to_string(rule.min) + " to " + std::to_string(rule.max);
    case Form::List: {
        const auto items = ItemsOf(rule.list);
        // Item texts are tried before codes, so a text that could be read as both counts as the
        // item.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == value && CodeAllowed(rule, ItemCode(rule, i))) {
                meaning.values[rule.slot] = ItemCode(rule, i);
                return {};
            }
        // The range alone would let 100 through for the LED; CodeAllowed holds it to 0 and 255.
        if (const auto code = DecimalIn(value, rule.min, rule.max); code && CodeAllowed(rule, *code)) {
            meaning.values[rule.slot] = *code;
            return {};
        }
        return refused + ListChoices(rule);
    }
    case Form::Bytes: {
        const auto bytes = HexBytesOf(value);
        // The refusal can say "0 to" because each Bytes rule in the tables has either a fixed
        // length or a minimum of 0.
        if (!bytes || bytes->size() < static_cast<std::size_t>(rule.min) ||
            bytes->size() > static_cast<std::size_t>(rule.max))
            return refused + (rule.min == rule.max ? std::to_string(rule.max) : "0 to " + std::to_string(rule.max)) +
                   " bytes in hex digits";
        meaning.data = *bytes;
        return {};
    }
    }
    return {};
}

ConfigRecord RecordOf(int category, std::string_view valueText)
{
    ConfigRecord record{};
    WriteConfigHeader(record, category);
    ApplyConfigValueText(record, category, valueText);
    return record;
}

// The row text the window would hold for this meaning.
std::string RowOf(const CommandMeaning& m)
{
    // Indexes without a check, so values must hold the slots its kind uses: four for an address,
    // three for mode and baud.
    const auto v = [&](std::size_t i) { return m.values[i]; };
    switch (m.kind) {
    case Kind::GatewayAddress:
        return ComposeAddressCommand(std::to_string(v(0)) + "." + std::to_string(v(1)) + "." + std::to_string(v(2)) +
                                     "." + std::to_string(v(3)));
    case Kind::GatewayCanRate: return GatewayCanRateCommand(v(0));
    // The command takes the item's index, not its code: 0 stays 0 and 255 becomes 1.
    case Kind::GatewayLed: return GatewayLedCommand(v(0) == tavik::kLedOff ? 0 : 1);
    case Kind::ConfigCommunication: {
        ConfigRecord record = RecordOf(kCategoryCommunication, "");
        SetCanRateBits(record, v(0));
        SetFrameFormatBit(record, v(1));
        // Codes 2 to 4 become 0 to 2 here.
        SetResponseKindBits(record, v(2) - 2);
        return FormatConfigRecord(record, kCategoryCommunication);
    }
    case Kind::ConfigReceiveAddress:
        return FormatConfigRecord(RecordOf(kCategoryReceiveAddress, HexText(m.data, "")), kCategoryReceiveAddress);
    case Kind::ConfigSendAddress:
        return FormatConfigRecord(RecordOf(kCategorySendAddress, HexText(m.data, "")), kCategorySendAddress);
    case Kind::ConfigSendData: {
        // The length byte goes ahead of the data: bytes 01 02 03 with length 3 become 03 01 02 03.
        std::vector<std::uint8_t> value{static_cast<std::uint8_t>(v(0))};
        value.insert(value.end(), m.data.begin(), m.data.end());
        return FormatConfigRecord(RecordOf(kCategorySendData, HexText(value, "")), kCategorySendData);
    }
    case Kind::ConfigSendPeriod:
        return FormatConfigRecord(RecordOf(kCategorySendPeriod, std::to_string(v(0))), kCategorySendPeriod);
    case Kind::ChannelModeBaud: return ChannelCommand(ChannelByte(v(0), v(1)), v(2));
    // Type code 2 with value 5: the inner call gets selection 1 and gives "20 20 02 00", and the
    // outer one puts 05 in place of the last byte.
    case Kind::ChannelDataType: return DataTypeValueCommand(DataTypeCommand(v(0) - 1), v(1));
    case Kind::ChannelValue: return ValueCommand(v(0));
    case Kind::SendProtocolLine:
    case Kind::ReceiveProtocolLine: {
        const auto base = m.kind == Kind::SendProtocolLine ? tavik::kSendProtocolLine : tavik::kReceiveProtocolLine;
        std::string row;
        // The line number is added to the direction's base, so this one byte tells both direction
        // and line.
        AppendHexBytes(row, {tavik::kChannelCommand, static_cast<std::uint8_t>(base + v(0))});
        AppendHexBytes(row, m.data);
        return row;
    }
    case Kind::Unknown: break;
    }
    return {};
}

}  // namespace

std::vector<std::string_view> SettingNames(CommandMeaning::Kind kind)
{
    std::vector<std::string_view> names;
    for (const SettingRule& rule : RulesOf(kind))
        names.push_back(rule.name);
    return names;
}

std::optional<std::string> SettingValue(const CommandMeaning& meaning, std::string_view name)
{
    // An unknown command has no rules, so it ends here before values is indexed.
    const SettingRule* rule = FindRule(meaning.kind, name);
    if (rule == nullptr)
        return std::nullopt;
    switch (rule->form) {
    case Form::Address:
        return std::to_string(meaning.values[0]) + "." + std::to_string(meaning.values[1]) + "." +
               std::to_string(meaning.values[2]) + "." + std::to_string(meaning.values[3]);
    case Form::Number: return std::to_string(meaning.values[rule->slot]);
    case Form::List: {
        const int code = meaning.values[rule->slot];
        const auto items = ItemsOf(rule->list);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (ItemCode(*rule, i) == code)
                return std::string(items[i]);
        // A code without an item is given as a number, a form PutSetting also takes when the code
        // is allowed.
        return std::to_string(code);
    }
    case Form::Bytes: return HexText(meaning.data, " ");
    }
    return std::nullopt;
}

ComposedCommand ComposeWithSettings(std::span<const std::uint8_t> bytes, CommandRoute route,
                                    std::span<const SettingValueGiven> values)
{
    // The route is needed because the same bytes mean different things to a gateway and to a field
    // device.
    const CommandMeaning meaning = DecodeCommand(bytes, route);
    if (meaning.kind == Kind::Unknown)
        return {{}, "the command " + HexText(bytes) + " carries no setting that can be left open"};
    return ComposeWithSettings(meaning, values);
}

ComposedCommand ComposeWithSettings(const CommandMeaning& decoded, std::span<const SettingValueGiven> values)
{
    if (decoded.kind == Kind::Unknown)
        return {{}, "the command carries no setting that can be left open"};
    // The new command is rebuilt from this copy alone. Settings not given keep their decoded
    // values, and a name given twice ends with the later value.
    CommandMeaning meaning = decoded;
    for (const SettingValueGiven& given : values) {
        const SettingRule* rule = FindRule(meaning.kind, given.name);
        if (rule == nullptr) {
            std::string names;
            for (std::string_view name : SettingNames(meaning.kind))
                names += (names.empty() ? "" : ", ") + std::string(name);
            return {{}, "\"" + given.name + "\" is no setting of " + meaning.words + " (its settings: " + names + ")"};
        }
        // The first refused value ends the work, so no partly changed command comes out.
        if (std::string why = PutSetting(meaning, *rule, given.value); !why.empty())
            return {{}, why};
        // The length byte must follow the new data: three bytes set it to 3. Without this the row
        // would carry the old command's length.
        if (rule->name == "send_data")
            meaning.values[0] = static_cast<int>(meaning.data.size());
    }
    return {ParseCommandRow(RowOf(meaning)), {}};
}

namespace {

// A value the setting takes, standing in until a device list gives the real one.
std::string StandIn(const SettingRule& rule)
{
    switch (rule.form) {
    // PutSetting refuses an address that ends in 0, hence the 1.
    case Form::Address: return "0.0.0.1";
    case Form::Number: return std::to_string(rule.min);
    case Form::List: return std::to_string(rule.list == SettingList::Led ? int{tavik::kLedOff} : rule.min);
    // Two hex digits for each byte: a setting of 4 bytes gets eight zeros.
    case Form::Bytes: return std::string(static_cast<std::size_t>(rule.min) * 2, '0');
    }
    return {};
}

}  // namespace

ComposedCommand ComposeFromSettings(Kind kind, std::span<const SettingValueGiven> values,
                                    std::span<const std::string> open)
{
    const std::span<const SettingRule> rules = RulesOf(kind);
    if (rules.empty())
        return {{}, "the command carries no setting"};
    std::vector<SettingValueGiven> all;
    std::string missing;
    for (const SettingRule& rule : rules) {
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&](const SettingValueGiven& value) { return value.name == rule.name; });
        // Values and open names are counted together, so a setting both given and left open is
        // refused just like one repeated in either list.
        const std::size_t times =
            std::count_if(values.begin(), values.end(), [&](const auto& value) { return value.name == rule.name; }) +
            std::count(open.begin(), open.end(), rule.name);
        if (times > 1)
            return {{}, "setting " + std::string(rule.name) + " is given twice"};
        if (given != values.end())
            all.push_back(*given);
        else if (times == 1)
            all.push_back({std::string(rule.name), StandIn(rule)});
        else
            missing += (missing.empty() ? "" : ", ") + std::string(rule.name);
    }
    // With only the mode given for a mode and baud command, the reason lists baud and count as
    // missing and names all three as going together.
    if (!missing.empty()) {
        std::string together;
        for (const SettingRule& rule : rules)
            together += (together.empty() ? "" : ", ") + std::string(rule.name);
        return {{}, "missing " + missing + ": one command carries " + together + " together, so each needs a value"};
    }
    CommandMeaning meaning;
    meaning.kind = kind;
    // PutSetting writes into slots without growing values, so they are made first; the highest
    // slot any rule uses is 2, and an address replaces all four. The number of a protocol line is
    // no setting and stays 0 here.
    meaning.values.assign(4, 0);
    return ComposeWithSettings(meaning, all);
}

// These texts describe the checks in PutSetting, so a change to a form's check needs the same
// change here. List choices come from ListChoices in both places.
std::string SettingValuesText(Kind kind, std::string_view name)
{
    const SettingRule* rule = FindRule(kind, name);
    if (rule == nullptr)
        return {};
    switch (rule->form) {
    case Form::Address: return "an IPv4 address (its last number not 0)";
    case Form::Number: return "a number " + std::to_string(rule->min) + " to " + std::to_string(rule->max);
    case Form::List: return ListChoices(*rule);
    case Form::Bytes:
        return (rule->min == rule->max ? std::to_string(rule->max) : "0 to " + std::to_string(rule->max)) +
               " bytes in hex digits";
    }
    return {};
}
