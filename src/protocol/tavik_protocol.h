#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The Tavik configuration protocol, every number of it written once: the
// composers that write commands, the send-time checks and the traffic log's
// reading of them all take their numbers from here.
//
//   To the Tavik-510 gateway itself (one UDP datagram to port 8000):
//     FC 01 a b c d      the gateway's new IPv4 address
//     FC 02 r            the CAN bus rate (an item of the CAN rate list)
//     FC 03 00|FF        the status LED
//   To a Tavik-520/530/540 field device (in a CAN frame envelope through the
//   gateway, or in an ASCII frame on a serial cable), CAN identifier 0x614:
//     10 cc v...         the configuration record: category cc, its values
//     20 00 mb n         serial channel: mode (high nibble), baud (low), count
//     20 20 t v          serial channel: data type and its value
//     20 1k / 20 3k ...  send / receive protocol line k (mod 16), six bytes a line
//     80 v               the value, 0 to 10
namespace tavik {

// Gateway commands.
inline constexpr std::uint8_t kGatewayCommand = 0xFC;
inline constexpr std::uint8_t kGatewayAddress = 0x01;
inline constexpr std::uint8_t kGatewayCanRate = 0x02;
inline constexpr std::uint8_t kGatewayLed = 0x03;
inline constexpr std::size_t kGatewayAddressLength = 6;  // FC 01 and four address bytes
inline constexpr std::uint8_t kLedOff = 0x00;
inline constexpr std::uint8_t kLedOn = 0xFF;

// The configuration record.
inline constexpr std::uint8_t kConfigRecord = 0x10;
// Category codes, by the window's category list (통신설정, 수신주소설정,
// 송신데이터설정, 송신주소설정, 송신주기설정).
inline constexpr std::array<std::uint8_t, 5> kConfigCategoryCodes{0x00, 0x10, 0x20, 0x31, 0x40};
inline constexpr std::size_t kConfigRecordBytes = 7;  // class, category, up to five values
inline constexpr std::size_t kConfigSendDataShown = 4;  // data bytes a send-data record carries at most

// Serial-channel commands.
inline constexpr std::uint8_t kChannelCommand = 0x20;
inline constexpr std::uint8_t kChannelModeBaud = 0x00;
inline constexpr std::uint8_t kChannelDataType = 0x20;
inline constexpr std::uint8_t kSendProtocolLine = 0x10;     // + line number mod 16
inline constexpr std::uint8_t kReceiveProtocolLine = 0x30;  // + line number mod 16
inline constexpr std::size_t kProtocolLineBytes = 6;

// The value command.
inline constexpr std::uint8_t kValueCommand = 0x80;
inline constexpr std::uint8_t kValueMax = 10;

// How a field device's command travels.
inline constexpr std::uint32_t kFieldDeviceCanId = 0x614;
inline constexpr std::size_t kSerialFrameMaxBytes = 8;       // a CAN frame's data
inline constexpr std::size_t kDatagramCommandMaxBytes = 255;  // the envelope's count is one byte

}  // namespace tavik
