#pragma once

#include <array>
#include <string_view>

// The fixed words a command's meaning is written with, once: the traffic
// log's readers compose them (command_meaning and the readers beside it),
// and the Wireshark dissector is generated with the same table, so that
// Wireshark says exactly what the log window says.
namespace phrase {

inline constexpr std::string_view kUnknownCommand = "알 수 없는 명령";
inline constexpr std::string_view kCode = "코드 ";  // a code no list item names: "코드 15"
inline constexpr std::string_view kBps = " bps";
inline constexpr std::string_view kGatewayAddress = "IP 설정: 게이트웨이 새 주소 ";
inline constexpr std::string_view kGatewayCanRate = "CAN 설정: ";
inline constexpr std::string_view kGatewayLed = "상태LED 설정: ";
inline constexpr std::string_view kCommunicationCan = ": CAN ";
inline constexpr std::string_view kSendDataLength = ": 길이 ";
inline constexpr std::string_view kSendDataBytes = ", 데이터 ";
inline constexpr std::string_view kValue = "값 ";
inline constexpr std::string_view kChannel = "직렬통신 설정: ";
inline constexpr std::string_view kCount = ", 개수 ";
inline constexpr std::string_view kDataType = "데이터형 ";
inline constexpr std::string_view kDataTypeValue = ", 값 ";
inline constexpr std::string_view kSendLine = "송신";
inline constexpr std::string_view kReceiveLine = "수신";
inline constexpr std::string_view kProtocolLine = " 프로토콜 ";
inline constexpr std::string_view kLineNumber = "번 줄: ";
inline constexpr std::string_view kNoBytes = "(바이트 없음)";
inline constexpr std::string_view kOnTheBus = "CAN 0x";  // then the identifier in hex, ", ", the count
inline constexpr std::string_view kBytesThen = "바이트: ";
inline constexpr std::string_view kGatewayReply = "게이트웨이 응답 (";
inline constexpr std::string_view kBytesClose = "바이트)";
// A remote (RTR) frame asks for data and carries none: no command.
inline constexpr std::string_view kRemoteRequest = ", 원격 요청 프레임 (명령 아님)";

struct Named {
    std::string_view name;
    std::string_view text;
};
// Every phrase by its name, for the dissector's generated table.
inline constexpr std::array<Named, 24> kAll{{
    {"unknown_command", kUnknownCommand},
    {"code", kCode},
    {"bps", kBps},
    {"gateway_address", kGatewayAddress},
    {"gateway_can_rate", kGatewayCanRate},
    {"gateway_led", kGatewayLed},
    {"communication_can", kCommunicationCan},
    {"send_data_length", kSendDataLength},
    {"send_data_bytes", kSendDataBytes},
    {"value", kValue},
    {"channel", kChannel},
    {"count", kCount},
    {"data_type", kDataType},
    {"data_type_value", kDataTypeValue},
    {"send_line", kSendLine},
    {"receive_line", kReceiveLine},
    {"protocol_line", kProtocolLine},
    {"line_number", kLineNumber},
    {"no_bytes", kNoBytes},
    {"on_the_bus", kOnTheBus},
    {"bytes_then", kBytesThen},
    {"gateway_reply", kGatewayReply},
    {"bytes_close", kBytesClose},
    {"remote_request", kRemoteRequest},
}};

}  // namespace phrase
