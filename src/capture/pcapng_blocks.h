#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The blocks of a pcapng file (the capture format Wireshark, tshark and
// tcpdump read), little-endian, each appended whole to `out`:
// https://www.ietf.org/archive/id/draft-ietf-opsawg-pcapng-02.html
namespace pcapng {

// Link types of the interfaces a file describes.
inline constexpr std::uint16_t kLinkIpv4 = 228;           // LINKTYPE_IPV4: a bare IPv4 packet
inline constexpr std::uint16_t kLinkCanSocketCan = 227;   // LINKTYPE_CAN_SOCKETCAN: struct can_frame

enum class Direction : std::uint32_t { Unknown = 0, Inbound = 1, Outbound = 2 };

// The section header: the file's first block (no section length: streamed).
void AppendSectionHeader(std::string& out, std::string_view application);
// An interface; packets name it by its place among the interfaces, from 0.
// Timestamps are in microseconds (the format's default resolution).
void AppendInterface(std::string& out, std::uint16_t linkType, std::string_view name, std::string_view description);
// A packet whose bytes are `head` then `body` (a datagram's headers and its
// payload; a CAN frame is all body), `original` bytes long on the wire, at
// `micros` since 1970, with its direction and a comment (UTF-8; none when
// empty).
void AppendPacket(std::string& out, std::uint32_t interface, std::int64_t micros, std::string_view head,
                  std::span<const std::uint8_t> body, std::size_t original, Direction direction,
                  std::string_view comment);
// A systemd journal export entry: the one block the format has for a note
// with its own time and no packet. Wireshark shows it as an entry of its
// own with the message.
void AppendJournalEntry(std::string& out, std::int64_t micros, std::string_view message);

}  // namespace pcapng
