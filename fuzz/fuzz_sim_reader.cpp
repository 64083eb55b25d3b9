// What anyone on the network or a line may send a simulated device: any
// bytes, in any pieces. Memory stays bounded, every event is one whole
// line of output, and a device only ever holds settings read from a command.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "sim/sim_plant.h"
#include "sim/sim_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SimPlant plant;
    plant.AddGateway(0xC0A80008, "192.168.0.8");
    plant.AddSerial("/dev/ttyUSB0");
    plant.AddAdapter("slcan:/dev/ttyACM0");
    // The first byte picks the device and how the rest is cut into pieces.
    const std::uint8_t pick = size == 0 ? 0 : data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + (size == 0 ? 0 : 1), size == 0 ? 0 : size - 1);
    const std::size_t step = pick / 3 % 17 + 1;
    for (std::size_t at = 0; at < rest.size(); at += step) {
        const std::string_view piece = rest.substr(at, step);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        switch (pick % 3) {
        case 0: plant.TakeDatagram(0, bytes); break;
        case 1: plant.TakeSerialBytes(0, piece); break;
        default: plant.TakeAdapterBytes(0, piece); break;
        }
    }
    if (pick % 3 == 0)
        plant.TakeDatagram(0, {data, size});
    const std::string& out = plant.Output();
    FUZZ_CHECK(out.empty() || out.back() == '\n');
    // Every line is TARGET, DEVICE, RESULT, MEANING: no input adds a line or a field.
    std::size_t lineStart = 0;
    while (lineStart < out.size()) {
        const std::size_t end = out.find('\n', lineStart);
        const std::string_view line(out.data() + lineStart, end - lineStart);
        FUZZ_CHECK(std::count(line.begin(), line.end(), '\t') == 3);
        FUZZ_CHECK(std::none_of(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\x07' || c == '\0'; }));
        FUZZ_CHECK(line.size() < 1024);
        lineStart = end + 1;
    }
    const SimStateRead state = ReadSimState(WriteSimState(plant), "state.toml");
    FUZZ_CHECK(state.devices.has_value());
    return 0;
}
