// Writes the Wireshark dissector: its template with the protocol's tables
// put in, every number, list item and phrase taken from the protocol module
// itself, so the dissector says what the traffic log says.
//   generate_dissector TEMPLATE OUTPUT

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "protocol/setting_lists.h"
#include "protocol/meaning_phrases.h"
#include "protocol/tavik_protocol.h"

namespace {

// Puts a backslash before quotes and backslashes, so a"b becomes "a\"b". Other bytes pass
// unchanged, UTF-8 included, so the text has to be a single line.
std::string LuaString(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// A list of the window, by item index from 0.
std::string LuaList(SettingList list)
{
    std::string text = "{";
    int index = 0;
    for (std::string_view item : ItemsOf(list))
        text += "[" + std::to_string(index++) + "] = " + LuaString(item) + ", ";
    return text + "}";
}

std::string Tables()
{
    std::ostringstream out;
    out << "local T = {\n";
    out << "  list = {\n";
    const struct {
        const char* name;
        SettingList id;
    } lists[] = {{"can_speed", SettingList::CanSpeed},       {"led", SettingList::Led},
                 {"category", SettingList::ConfigCategory}, {"frame_format", SettingList::FrameFormat},
                 {"reply_mode", SettingList::ResponseKind}, {"mode", SettingList::Mode},
                 {"baud", SettingList::ChannelBaud},        {"data_type", SettingList::DataType}};
    for (const auto& list : lists)
        out << "    " << list.name << " = " << LuaList(list.id) << ",\n";
    out << "  },\n  phrase = {\n";
    for (const phrase::Named& named : phrase::kAll)
        out << "    " << named.name << " = " << LuaString(named.text) << ",\n";
    out << "  },\n";
    using namespace tavik;
    out << "  gateway_command = " << int{kGatewayCommand} << ",\n";
    out << "  gateway_address = " << int{kGatewayAddress} << ",\n";
    out << "  gateway_address_length = " << kGatewayAddressLength << ",\n";
    out << "  gateway_can_rate = " << int{kGatewayCanRate} << ",\n";
    out << "  gateway_led = " << int{kGatewayLed} << ",\n";
    out << "  led_off = " << int{kLedOff} << ",\n";
    out << "  led_on = " << int{kLedOn} << ",\n";
    out << "  config_record = " << int{kConfigRecord} << ",\n";
    out << "  config_category_codes = {";
    for (std::size_t i = 0; i < kConfigCategoryCodes.size(); ++i)
        out << "[" << i << "] = " << int{kConfigCategoryCodes[i]} << ", ";
    out << "},\n";
    out << "  config_send_data_shown = " << kConfigSendDataShown << ",\n";
    out << "  channel_command = " << int{kChannelCommand} << ",\n";
    out << "  channel_mode_baud = " << int{kChannelModeBaud} << ",\n";
    out << "  channel_data_type = " << int{kChannelDataType} << ",\n";
    out << "  send_protocol_line = " << int{kSendProtocolLine} << ",\n";
    out << "  receive_protocol_line = " << int{kReceiveProtocolLine} << ",\n";
    out << "  protocol_line_bytes = " << kProtocolLineBytes << ",\n";
    out << "  value_command = " << int{kValueCommand} << ",\n";
    out << "  value_max = " << int{kValueMax} << ",\n";
    out << "  field_device_can_id = " << kFieldDeviceCanId << ",\n";
    out << "  serial_frame_max_bytes = " << kSerialFrameMaxBytes << ",\n";
    out << "}\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    // Wrong usage ends with 2, a failed generation with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_dissector TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string lua = text.str();
    // The line break belongs to the mark. The file is read in binary, so a template with CRLF line
    // ends does not match.
    const std::string mark = "-- @TABLES@\n";
    const std::size_t at = lua.find(mark);
    // A template that could not be read and one without the mark get the same message, whose line
    // break comes from the mark itself.
    if (!in || at == std::string::npos) {
        std::fprintf(stderr, "generate_dissector: %s: no %s", argv[1], mark.c_str());
        return 1;
    }
    // Only the first mark is replaced. The tables end with a line break of their own, so the
    // template goes on at the start of a line.
    lua.replace(at, mark.size(), "-- Generated from the protocol module when the program was built.\n" + Tables());
    // Opened only once the mark is found, so a bad template leaves an earlier output as it was.
    std::ofstream out(argv[2], std::ios::binary);
    out << lua;
    return out.good() ? 0 : 1;
}
