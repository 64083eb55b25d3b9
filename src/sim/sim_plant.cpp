#include "sim/sim_plant.h"

#include "base/diagnostic_text.h"

#include "protocol/tavik_protocol.h"

namespace {

constexpr std::string_view kTaken = "taken";
constexpr std::string_view kUnknown = "unknown";
constexpr std::string_view kMalformed = "malformed";
constexpr std::string_view kElsewhere = "elsewhere";
constexpr std::string_view kLost = "lost";
constexpr std::string_view kGone = "gone";

}  // namespace

std::size_t SimPlant::AddGateway(std::uint32_t address, std::string name)
{
    m_gatewayAt.emplace(address, m_gateways.size());
    m_gateways.emplace_back();
    m_gateways.back().name = std::move(name);
    return m_gateways.size() - 1;
}

std::size_t SimPlant::AddSerial(std::string target)
{
    m_serials.emplace_back();
    m_serials.back().target = std::move(target);
    return m_serials.size() - 1;
}

std::size_t SimPlant::AddAdapter(std::string target)
{
    m_adapters.emplace_back();
    m_adapters.back().target = std::move(target);
    return m_adapters.size() - 1;
}

std::optional<std::size_t> SimPlant::GatewayAt(std::uint32_t address) const
{
    const auto found = m_gatewayAt.find(address);
    if (found == m_gatewayAt.end())
        return std::nullopt;
    return found->second;
}

const std::string& SimPlant::Target(DeviceKind kind, std::size_t index) const
{
    switch (kind) {
    case DeviceKind::Gateway: return m_gateways[index].name;
    case DeviceKind::Serial: return m_serials[index].target;
    case DeviceKind::Adapter: break;
    }
    return m_adapters[index].target;
}

SimFaults& SimPlant::Faults(DeviceKind kind, std::size_t index)
{
    return const_cast<SimFaults&>(static_cast<const SimPlant&>(*this).Faults(kind, index));
}

const SimFaults& SimPlant::Faults(DeviceKind kind, std::size_t index) const
{
    switch (kind) {
    case DeviceKind::Gateway: return m_gateways[index].faults;
    case DeviceKind::Serial: return m_serials[index].faults;
    case DeviceKind::Adapter: break;
    }
    return m_adapters[index].faults;
}

bool SimPlant::Gone(DeviceKind kind, std::size_t index) const
{
    switch (kind) {
    case DeviceKind::Gateway: return HasGone(m_gateways[index].faults, m_gateways[index].taken);
    case DeviceKind::Serial: return HasGone(m_serials[index].faults, m_serials[index].taken);
    case DeviceKind::Adapter: break;
    }
    return HasGone(m_adapters[index].faults, m_adapters[index].taken);
}

bool SimPlant::HasGone(const SimFaults& faults, std::uint64_t taken) const
{
    return faults.goneAfter && taken >= *faults.goneAfter;
}

std::uint32_t SimPlant::NextRandom()
{
    // xorshift32: the same losses for the same seed and traffic, run after run.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}

bool SimPlant::Lose(const SimFaults& faults)
{
    if (faults.lossPercent <= 0)
        return false;
    return faults.lossPercent >= 100 || static_cast<int>(NextRandom() % 100) < faults.lossPercent;
}

void SimPlant::Print(std::string_view target, std::string_view device, std::string_view result,
                      std::string_view words)
{
    if (m_quiet)
        return;
    // Targets, paths and words come from outside (a device list, a line's
    // bytes): escaped as morvanectl escapes them, so none can forge a line.
    AppendEscapedText(m_output, target);
    m_output.append(1, '\t').append(device).append(1, '\t').append(result).append(1, '\t');
    AppendEscapedText(m_output, words);
    m_output.append(1, '\n');
}

bool SimPlant::Note(std::string_view target, std::string_view device, const SimReading& reading)
{
    switch (reading.status) {
    case SimReading::Status::Taken:
        ++m_counts.taken;
        Print(target, device, kTaken, reading.words);
        return true;
    case SimReading::Status::Unknown:
        ++m_counts.unknown;
        Print(target, device, kUnknown, reading.words);
        return false;
    case SimReading::Status::Malformed:
        ++m_counts.malformed;
        Print(target, device, kMalformed, reading.words);
        return false;
    case SimReading::Status::Elsewhere: break;
    }
    ++m_counts.elsewhere;
    Print(target, device, kElsewhere, reading.words);
    return false;
}

std::string SimPlant::CountsText() const
{
    const auto item = [](const char* name, std::uint64_t n) { return std::string(name) + " " + std::to_string(n); };
    return item("taken", m_counts.taken) + ", " + item("unknown", m_counts.unknown) + ", " +
           item("malformed", m_counts.malformed) + ", " + item("elsewhere", m_counts.elsewhere) + ", " +
           item("lost", m_counts.lost) + ", " + item("gone", m_counts.gone);
}

void SimPlant::LoseHeld(DeviceKind kind, std::size_t index)
{
    ++m_counts.lost;
    Print(Target(kind, index), "-", kLost, "more commands held back by the delay than the simulator keeps");
}

bool SimPlant::TakeDatagram(std::size_t index, std::span<const std::uint8_t> payload)
{
    Gateway& g = m_gateways[index];
    if (HasGone(g.faults, g.taken)) {
        ++m_counts.gone;
        Print(g.name, "gateway", kGone, HexBytes(payload));
        return false;
    }
    if (Lose(g.faults)) {
        ++m_counts.lost;
        Print(g.name, "gateway", kLost, HexBytes(payload));
        return false;
    }
    const SimReading reading = ReadGatewayDatagram(payload);
    const bool forField = reading.route == CommandRoute::Envelope;
    if (!Note(g.name, forField ? "field" : "gateway", reading))
        return false;
    (forField ? g.field : g.gateway).Take(reading.meaning);
    ++g.taken;
    return !g.faults.silent;
}

void SimPlant::TakeStrayDatagram(std::string_view destination, std::span<const std::uint8_t> payload)
{
    ++m_counts.elsewhere;
    Print(destination, "-", kElsewhere, "no simulated gateway here: " + HexBytes(payload));
}

std::string SimPlant::TakeSerialBytes(std::size_t index, std::string_view bytes)
{
    Serial& serial = m_serials[index];
    std::string answer;
    m_pieces.clear();
    serial.cutter.Feed(bytes, m_pieces);
    for (const PieceCutter::Piece& piece : m_pieces)
        answer += TakeSerialPiece(serial, piece);
    return answer;
}

std::string SimPlant::TakeSerialPiece(Serial& serial, const PieceCutter::Piece& piece)
{
    if (HasGone(serial.faults, serial.taken)) {
        ++m_counts.gone;
        Print(serial.target, "field", kGone, PrintableBytes(piece.text));
        return {};
    }
    std::string_view text = piece.text;
    if (piece.TooLong()) {
        Note(serial.target, "field",
             {SimReading::Status::Malformed, CommandRoute::Serial, {},
              "an over-long line of " + std::to_string(piece.length + 1) + " bytes: " + PrintableBytes(text)});
        return {};
    }
    // What came before the frame's '$' is noise on the line, reported on its own.
    const std::size_t start = text.rfind('$');
    if (start != 0) {
        const std::string_view noise = text.substr(0, start == std::string_view::npos ? text.size() : start);
        Note(serial.target, "field",
             {SimReading::Status::Malformed, CommandRoute::Serial, {}, "no serial frame: " + PrintableBytes(noise)});
        if (start == std::string_view::npos)
            return {};
        text.remove_prefix(start);
    }
    const std::string frame = std::string(text) + '#';
    if (Lose(serial.faults)) {
        ++m_counts.lost;
        Print(serial.target, "field", kLost, frame);
        return {};
    }
    const SimReading reading = ReadSerialFrameText(frame);
    if (!Note(serial.target, "field", reading))
        return {};
    serial.field.Take(reading.meaning);
    ++serial.taken;
    return serial.faults.silent ? std::string() : frame;
}

std::string SimPlant::TakeAdapterBytes(std::size_t index, std::string_view bytes)
{
    Adapter& adapter = m_adapters[index];
    std::string answer;
    m_pieces.clear();
    adapter.cutter.Feed(bytes, m_pieces);
    for (const PieceCutter::Piece& piece : m_pieces)
        answer += TakeAdapterLine(adapter, piece);
    return answer;
}

std::string SimPlant::TakeAdapterLine(Adapter& adapter, const PieceCutter::Piece& piece)
{
    if (HasGone(adapter.faults, adapter.taken)) {
        ++m_counts.gone;
        Print(adapter.target, "adapter", kGone, PrintableBytes(piece.text));
        return {};
    }
    if (piece.TooLong()) {
        Note(adapter.target, "adapter",
             {SimReading::Status::Malformed, CommandRoute::Can, {},
              "an over-long line of " + std::to_string(piece.length + 1) + " bytes: " + PrintableBytes(piece.text)});
        return adapter.faults.silent ? std::string() : std::string(1, kSlcanBell);
    }
    adapter.dialogue.SetBell(adapter.faults.bell);
    adapter.dialogue.SetNoAck(adapter.faults.noAck);
    const SimAdapterDialogue::Answer answer = adapter.dialogue.Take(piece.text);
    if (const auto rate = adapter.dialogue.Rate())
        adapter.adapter.Put("can_rate", std::string(CanBitRateName(*rate)));
    std::string reply = answer.reply;
    if (!answer.command) {
        const bool refused = reply == std::string(1, kSlcanBell);
        if (answer.status != SimReading::Status::Taken)
            Note(adapter.target, "adapter", {answer.status, CommandRoute::Can, {}, answer.words});
        else
            Print(adapter.target, "adapter", refused ? "refused" : "line", answer.words);
        return adapter.faults.silent ? std::string() : reply;
    }
    if (Lose(adapter.faults)) {
        ++m_counts.lost;
        Print(adapter.target, "field", kLost, HexBytes(*answer.command));
        return adapter.faults.silent ? std::string() : reply;
    }
    const SimReading reading = ReadFieldCommand(*answer.command, CommandRoute::Can);
    if (Note(adapter.target, "field", reading)) {
        adapter.field.Take(reading.meaning);
        ++adapter.taken;
        // The field device answers on the bus with the same command; the adapter passes it on.
        reply += SlcanDataFrame(tavik::kFieldDeviceCanId, *answer.command);
    }
    return adapter.faults.silent ? std::string() : reply;
}
