// Settings left open in a command: read back in the window's words and
// composed again, byte for byte as the window's own composers write them.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "protocol/command_settings.h"
#include "protocol/named_settings.h"
#include "protocol/meaning_words.h"
#include "base/codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Starting commands and expected results both pass through ParseCommandRow, so the tests compare
// bytes and not the spelling of a row.
Bytes Row(const char* text) { return ParseCommandRow(text); }

// Settings that share a byte must change only their own bits. In 10 00 A6 the low four bits hold
// the CAN rate, bit 4 the frame format and the top three the reply mode, so 2.0B turns A6 into B6.
// In 20 00 45 05 the high half of 45 is the mode and the low half the baud rate, so mode 1 gives
// 15 and baud code 5 stays.
TEST_CASE("an open setting composes the command the window would write")
{
    const struct {
        const char* name;
        // The command before the change. What the given settings do not cover must survive: the
        // count 05 stays when only the mode is given.
        const char* command;
        CommandRoute receiver;
        // A value is given as an item's words or as its code: 125K becomes CAN code 3, while 0 is
        // taken as the code itself. Several values go into one command together, so 1M, format 1
        // and 자동송신 turn hex 40 into 80 + 10 + 06 = 96.
        std::vector<SettingValueGiven> values;
        const char* expected;
    } cases[] = {
        {"gateway address", "FC 01 C0 A8 00 0A", CommandRoute::Gateway, {{"address", "10.1.2.254"}},
         "FC 01 0A 01 02 FE"},
        {"CAN rate by item", "FC 02 06", CommandRoute::Gateway, {{"can_rate", "125K"}}, "FC 02 03"},
        {"CAN rate by code", "FC 02 06", CommandRoute::Gateway, {{"can_rate", "0"}}, "FC 02 00"},
        {"LED by item", "FC 03 00", CommandRoute::Gateway, {{"led", "0xFF"}}, "FC 03 FF"},
        {"LED by code", "FC 03 FF", CommandRoute::Gateway, {{"led", "0"}}, "FC 03 00"},
        {"communication record, one bit field", "10 00 A6", CommandRoute::Envelope,
         {{"frame_format", "2.0B"}}, "10 00 B6"},
        {"communication record, all three", "10 00 40", CommandRoute::Envelope,
         {{"can_rate", "1M"}, {"frame_format", "1"}, {"reply_mode", "자동송신"}}, "10 00 96"},
        {"receive address", "10 10 00 00 00 01", CommandRoute::Envelope,
         {{"receive_address", "0a 0b 0c 0d"}}, "10 10 0A 0B 0C 0D"},
        {"send data sets its length", "10 20 01 AA", CommandRoute::Envelope, {{"send_data", "010203"}},
         "10 20 03 01 02 03"},
        {"send data emptied", "10 20 01 AA", CommandRoute::Envelope, {{"send_data", ""}}, "10 20 00"},
        {"period", "10 40 00 64", CommandRoute::Envelope, {{"period", "65535"}}, "10 40 FF FF"},
        {"mode, baud and count", "20 00 45 05", CommandRoute::Envelope,
         {{"mode", "연속동작모드"}, {"baud", "9600"}, {"count", "255"}}, "20 00 50 FF"},
        {"mode by code", "20 00 45 05", CommandRoute::Envelope, {{"mode", "1"}}, "20 00 15 05"},
        {"data type and value", "20 20 01 00", CommandRoute::Envelope,
         {{"data_type", "HEX"}, {"value", "16"}}, "20 20 02 10"},
        {"value", "80 03", CommandRoute::Envelope, {{"value", "10"}}, "80 0A"},
        {"protocol line", "20 12 41 42", CommandRoute::Envelope, {{"data", "48 45 4C"}}, "20 12 48 45 4C"},
        {"nothing open", "20 00 45 05", CommandRoute::Envelope, {}, "20 00 45 05"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const ComposedCommand composed = ComposeWithSettings(Row(c.command), c.receiver, c.values);
        // Comparing the text, and not just testing for success, makes a failing case print the
        // reason it was refused.
        CHECK(composed.error == "");
        CHECK(composed.bytes == Row(c.expected));
    }
}

// A limit belongs to the command as well as to the setting's name: a 20 20 command takes value 16
// above, while 80 03 refuses 11 because its value ends at 10.
TEST_CASE("a value a setting does not take is refused, naming the setting and the value")
{
    const struct {
        const char* command;
        // The receiver decides whether the bytes carry settings at all: FC 02 06 has a CAN rate at
        // the gateway, but none through the envelope.
        CommandRoute receiver;
        SettingValueGiven value;
        // A fragment that the message must contain, so the wording around it can change without
        // breaking the case.
        const char* said;
    } cases[] = {
        {"FC 01 C0 A8 00 0A", CommandRoute::Gateway, {"address", "192.168.0.256"}, "address: \"192.168.0.256\""},
        {"FC 01 C0 A8 00 0A", CommandRoute::Gateway, {"address", "192.168.0"}, "IPv4 address"},
        {"FC 01 C0 A8 00 0A", CommandRoute::Gateway, {"address", "192.168.0.0"}, "ends in 0"},
        {"FC 01 C0 A8 00 0A", CommandRoute::Gateway, {"address", "1.2.3.4.5"}, "IPv4 address"},
        {"FC 02 06", CommandRoute::Gateway, {"can_rate", "7"}, "25K, 50K"},
        {"FC 02 06", CommandRoute::Gateway, {"can_rate", "2M"}, "or a code 0 to 6"},
        {"FC 03 00", CommandRoute::Gateway, {"led", "1"}, "or a code 0 or 255"},
        {"20 00 45 05", CommandRoute::Envelope, {"count", "256"}, "a number 0 to 255"},
        {"20 00 45 05", CommandRoute::Envelope, {"count", "-1"}, "count"},
        {"20 00 45 05", CommandRoute::Envelope, {"mode", "0"}, "code 1 to 7"},
        {"20 00 45 05", CommandRoute::Envelope, {"baud", "10"}, "baud"},
        {"80 03", CommandRoute::Envelope, {"value", "11"}, "0 to 10"},
        {"10 10 00 00 00 01", CommandRoute::Envelope, {"receive_address", "0A0B0C"}, "4 bytes"},
        {"10 20 01 AA", CommandRoute::Envelope, {"send_data", "0102030405"}, "0 to 4 bytes"},
        {"20 12 41 42", CommandRoute::Envelope, {"data", "GG"}, "hex digits"},
        {"20 00 45 05", CommandRoute::Envelope, {"address", "1.2.3.4"}, "no setting of 직렬통신 설정"},
        {"FC 02 06", CommandRoute::Envelope, {"can_rate", "1M"}, "carries no setting"},
        {"20 00 45 05", CommandRoute::Gateway, {"mode", "1"}, "carries no setting"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.value.name);
        // Several cases share a setting name, so the value is needed to tell which one failed.
        CAPTURE(c.value.value);
        const ComposedCommand composed = ComposeWithSettings(Row(c.command), c.receiver, std::vector{c.value});
        // A refusal gives back no bytes, so nothing half-changed is left to send.
        CHECK(composed.bytes.empty());
        CHECK(composed.error.find(c.said) != std::string::npos);
    }
}

// DecodeCommand gives the kind, SettingNames the names for that kind, SettingValue the text of
// each, and ComposeWithSettings puts them back. This holds the reading side and the composing side
// to the same names, words and codes.
TEST_CASE("every setting read back composes the same command again")
{
    const struct {
        const char* command;
        CommandRoute receiver;
    } commands[] = {
        {"FC 01 C0 A8 00 0A", CommandRoute::Gateway}, {"FC 02 05", CommandRoute::Gateway},
        {"FC 03 FF", CommandRoute::Gateway},          {"10 00 96", CommandRoute::Envelope},
        {"10 31 01 02 03 04", CommandRoute::Envelope}, {"10 20 04 01 02 03 04", CommandRoute::Envelope},
        {"10 40 12 34", CommandRoute::Envelope},   {"20 00 75 08", CommandRoute::Envelope},
        {"20 20 03 7F", CommandRoute::Envelope},   {"80 00", CommandRoute::Envelope},
        {"20 3F 01", CommandRoute::Envelope},
    };
    for (const auto& c : commands) {
        CAPTURE(c.command);
        const CommandMeaning meaning = DecodeCommand(Row(c.command), c.receiver);
        std::vector<SettingValueGiven> values;
        // The value is taken without a check first, because a name listed for a kind must have a
        // value in a command decoded as that kind.
        for (std::string_view name : SettingNames(meaning.kind))
            values.push_back({std::string(name), SettingValue(meaning, name).value()});
        // Without this check a kind that listed no names would pass below, since a command given
        // no values comes back unchanged.
        CHECK(!values.empty());
        CHECK(ComposeWithSettings(Row(c.command), c.receiver, values).bytes == Row(c.command));
    }
}

}  // namespace

namespace {

// The commands named settings make, as "kind:given;open" lines.
std::string Planned(bool toGateway, std::vector<SettingValueGiven> values, std::vector<std::string> open = {})
{
    const SettingsPlan plan = PlanSettings(toGateway, values, open);
    if (plan.commands.empty())
        return "refused: " + plan.error;
    std::string text;
    for (const SettingCommandPlan& command : plan.commands) {
        const ComposedCommand composed = ComposeFromSettings(command.kind, command.values, command.open);
        text += (text.empty() ? "" : " | ") + (composed.bytes.empty() ? "refused: " + composed.error
                                                                       : HexText(composed.bytes));
    }
    return text;
}

}  // namespace

TEST_CASE("settings by name make the commands that carry them, for the device that takes them")
{
    const struct {
        const char* name;
        bool toGateway;
        std::vector<SettingValueGiven> values;
        std::vector<std::string> open;
        std::string expected;
    } cases[] = {
        {"the gateway's own, its address last", true,
         {{"address", "192.168.0.21"}, {"led", "0xFF"}, {"can_rate", "500K"}}, {},
         "FC 02 05 | FC 03 FF | FC 01 C0 A8 00 15"},
        {"can_rate with frame_format and reply_mode: the field devices' record", true,
         {{"can_rate", "1M"}, {"frame_format", "1"}, {"reply_mode", "자동송신"}}, {}, "10 00 96"},
        {"can_rate to a field device reached directly needs its record's others", false, {{"can_rate", "1M"}}, {},
         "refused: missing frame_format, reply_mode: one command carries can_rate, frame_format, reply_mode "
         "together, so each needs a value"},
        {"value alone: the value command", false, {{"value", "10"}}, {}, "80 0A"},
        {"value with data_type: the channel's", false, {{"data_type", "HEX"}, {"value", "200"}}, {}, "20 20 02 C8"},
        {"a list's column stands in until each row gives it", true, {{"mode", "응답모드"}, {"baud", "115200"}},
         {"count"}, "20 00 45 00"},
        {"the gateway's setting for a field device", false, {{"led", "0"}}, {},
         "refused: led is a setting of the gateway (Tavik-510): give the gateway, by its address or host name, as "
         "the target"},
        {"no such name", true, {{"colour", "red"}}, {}, "refused: no setting is named \"colour\" (morvanectl show lists them)"},
        {"a name on the line and in the list", true, {{"count", "5"}}, {"count"}, "refused: setting count is given twice"},
        {"a protocol line is a set's, not a setting's", false, {{"data", "01"}}, {},
         "refused: no setting is named \"data\" (morvanectl show lists them)"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(Planned(c.toGateway, c.values, c.open) == c.expected);
    }
}
