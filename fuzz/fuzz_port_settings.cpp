// The port settings file's reader: any text gives either a mapping whose
// every entry the writer accepts, written back to the same mapping, or a
// problem naming a line of the text. Port numbers never wrap into the list.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "transport/port_settings_text.h"

namespace {

// The input as it is, and again as a file of settings lines: each byte picks
// a piece that such files hold, so fixed inputs reach deep into the rules.
std::string ShapedAsSettings(std::string_view data)
{
    static constexpr std::string_view kPieces[] = {
        "COM", "=", "/dev/ttyUSB", "/dev/serial/by-id/usb-X", "\n", "\r\n", "#", "1", "3", "12", "13", "0",
        "4294967297", "-1", "+2", " ", "\t", "\x1b[2J", "\x7f", "COM5=/dev/injected", "\xEA\xB0\x80", "=="};
    std::string text;
    for (unsigned char c : data)
        text += kPieces[c % std::size(kPieces)];
    return text;
}

void Check(std::string_view text)
{
    std::string problem;
    const PortMapping mapping = ParsePortSettings(text, problem);
    if (!problem.empty()) {
        FUZZ_CHECK(mapping.empty());
        FUZZ_CHECK(problem.rfind("line ", 0) == 0);
        return;
    }
    for (const auto& [port, device] : mapping) {
        FUZZ_CHECK(port >= kFirstMappedPort && port <= kLastMappedPort);
        FUZZ_CHECK(DevicePathProblem(device).empty());
    }
    std::string refused;
    const std::string written = FormatPortSettings(mapping, refused);
    FUZZ_CHECK(refused.empty());
    std::string again;
    FUZZ_CHECK(ParsePortSettings(written, again) == mapping);
    FUZZ_CHECK(again.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    Check(ShapedAsSettings(input));
    return 0;
}
