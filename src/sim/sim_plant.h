#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/sim_device.h"
#include "sim/sim_reading.h"

// What a device does on a bad day, asked for on the command line.
struct SimFaults {
    int lossPercent = 0;              // this share of what it is sent never reaches it
    int delayMs = 0;                  // it takes each command this long after it came
    bool silent = false;              // it takes commands and never answers
    std::optional<std::uint64_t> goneAfter;  // it goes away after taking this many commands
    bool bell = false;                // an adapter: refuses every frame with BELL
    bool noAck = false;               // an adapter: no node on its bus acknowledges a frame
};

struct SimCounts {
    std::uint64_t taken = 0;      // commands a device took and now holds
    std::uint64_t unknown = 0;    // well-formed, but no command of the device it reached
    std::uint64_t malformed = 0;  // bytes that are no command at all
    std::uint64_t elsewhere = 0;  // for no simulated device (another CAN identifier, address or port)
    std::uint64_t lost = 0;       // dropped on purpose (a loss fault)
    std::uint64_t gone = 0;       // sent to a device that has gone away
};

// The devices the simulator stands in for, and what each holds. It reads
// what the platform's loop hands it, keeps each device's settings, writes
// one line per command to its output (the target, the device, what
// happened, and the command in the log window's words) and says what each
// device answers. No sockets, files or clocks here: the loop owns those.
class SimPlant {
public:
    enum class DeviceKind { Gateway, Serial, Adapter };

    explicit SimPlant(std::uint32_t seed = 1) : m_random(seed == 0 ? 1 : seed) {}

    // Each returns the device's index among its kind. A gateway's address is
    // in host byte order; `name` is how it is shown and named in the state.
    std::size_t AddGateway(std::uint32_t address, std::string name);
    std::size_t AddSerial(std::string target);
    std::size_t AddAdapter(std::string target);

    // The gateway at this address, if one is simulated.
    std::optional<std::size_t> GatewayAt(std::uint32_t address) const;
    std::size_t GatewayCount() const { return m_gateways.size(); }
    std::size_t SerialCount() const { return m_serials.size(); }
    std::size_t AdapterCount() const { return m_adapters.size(); }
    const std::string& Target(DeviceKind kind, std::size_t index) const;

    SimFaults& Faults(DeviceKind kind, std::size_t index);
    const SimFaults& Faults(DeviceKind kind, std::size_t index) const;

    // A datagram for gateway `index`: true when the gateway answers (with
    // the same bytes, to whoever sent it).
    bool TakeDatagram(std::size_t index, std::span<const std::uint8_t> payload);
    // A datagram to a local address no simulated gateway has.
    void TakeStrayDatagram(std::string_view destination, std::span<const std::uint8_t> payload);
    // Bytes from the program on a serial line or an adapter's line: what the
    // device or adapter writes back.
    std::string TakeSerialBytes(std::size_t index, std::string_view bytes);
    std::string TakeAdapterBytes(std::size_t index, std::string_view bytes);

    // A device whose gone fault came: the loop closes its line or stops reading for it.
    bool Gone(DeviceKind kind, std::size_t index) const;

    const SimCounts& Counts() const { return m_counts; }
    // "taken 12, unknown 0, ...": the counts in one line, for the end of a run.
    std::string CountsText() const;
    // A command a delay fault could not hold (too many held): lost, and said so.
    void LoseHeld(DeviceKind kind, std::size_t index);
    // The output written since the last call, one line per event; the loop prints and clears it.
    std::string& Output() { return m_output; }
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // Every device's settings, for the state file: (target, device, settings).
    struct DeviceState {
        const std::string& target;
        std::string_view device;  // "gateway", "field" or "adapter"
        const SimDevice& settings;
    };
    template <typename Visit>
    void ForEachDevice(Visit visit) const
    {
        for (const Gateway& g : m_gateways) {
            visit(DeviceState{g.name, "gateway", g.gateway});
            visit(DeviceState{g.name, "field", g.field});
        }
        for (const Serial& s : m_serials)
            visit(DeviceState{s.target, "field", s.field});
        for (const Adapter& a : m_adapters) {
            visit(DeviceState{a.target, "adapter", a.adapter});
            visit(DeviceState{a.target, "field", a.field});
        }
    }

private:
    struct Gateway {
        std::string name;
        SimDevice gateway;
        SimDevice field;
        SimFaults faults;
        std::uint64_t taken = 0;
    };
    struct Serial {
        std::string target;
        SimDevice field;
        SimFaults faults;
        PieceCutter cutter{'#', 64};
        std::uint64_t taken = 0;
    };
    struct Adapter {
        std::string target;
        SimDevice adapter;  // the bus's bit rate
        SimDevice field;
        SimAdapterDialogue dialogue;
        SimFaults faults;
        PieceCutter cutter{kSlcanEnd, SimAdapterDialogue::kLongestLine};
        std::uint64_t taken = 0;
    };

    bool HasGone(const SimFaults& faults, std::uint64_t taken) const;
    // Whether the command that just came is lost on the way (a loss fault).
    bool Lose(const SimFaults& faults);
    // A field device on a serial line: one piece cut at its '#'.
    std::string TakeSerialPiece(Serial& serial, const PieceCutter::Piece& piece);
    std::string TakeAdapterLine(Adapter& adapter, const PieceCutter::Piece& piece);
    // Counts and prints one reading; true when the device took the command.
    bool Note(std::string_view target, std::string_view device, const SimReading& reading);
    void Print(std::string_view target, std::string_view device, std::string_view result, std::string_view words);
    std::uint32_t NextRandom();

    std::vector<Gateway> m_gateways;
    std::unordered_map<std::uint32_t, std::size_t> m_gatewayAt;
    std::vector<Serial> m_serials;
    std::vector<Adapter> m_adapters;
    SimCounts m_counts;
    std::string m_output;
    bool m_quiet = false;
    std::uint32_t m_random;
    std::vector<PieceCutter::Piece> m_pieces;  // reused for every chunk read
};
