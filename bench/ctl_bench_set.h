#pragma once

// The five-step set of the apply benchmark, its device list and the
// datagrams each gateway gets, written out by hand for the floor.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kBenchSet =
    "format = \"morvane-command-set\"\nversion = 1\n"
    "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\n"
    "[[step]]\nroute = \"gateway\"\nbytes = \"FC 03 FF\"\n"
    "[[step]]\nroute = \"envelope\"\nbytes = \"20 00 45 05\"\nopen = { count = \"count\" }\n"
    "[[step]]\nroute = \"envelope\"\nbytes = \"80 05\"\n"
    "[[step]]\nroute = \"envelope\"\nbytes = \"20 10 48 45 4C 4C 4F\"\n";

// Gateway i: 10.1.(i / 250).(i % 250 + 1), its count i % 256.
inline std::uint32_t BenchGatewayAddress(int i)
{
    return (10u << 24) | (1u << 16) | (static_cast<std::uint32_t>(i / 250) << 8) | static_cast<std::uint32_t>(i % 250 + 1);
}

inline std::string BenchDottedAddress(int i)
{
    const std::uint32_t a = BenchGatewayAddress(i);
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

// The datagram whose last byte is the gateway's count.
inline constexpr std::size_t kBenchCountDatagram = 4;

struct BenchDatagram {
    std::vector<std::uint8_t> bytes;
};

inline std::vector<BenchDatagram> BenchDatagramsFor(int i)
{
    const auto count = static_cast<std::uint8_t>(i % 256);
    return {{{0xFC, 0x02, 0x06}},
            {{0xFC, 0x02, 0x06}},
            {{0xFC, 0x03, 0xFF}},
            {{0xFC, 0x03, 0xFF}},
            {{0x00, 0x00, 0x06, 0x14, 0x04, 0x20, 0x00, 0x45, count}},
            {{0x00, 0x00, 0x06, 0x14, 0x02, 0x80, 0x05}},
            {{0x00, 0x00, 0x06, 0x14, 0x07, 0x20, 0x10, 0x48, 0x45, 0x4C, 0x4C, 0x4F}}};
}
