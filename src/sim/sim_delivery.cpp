/*
 * Carries datagrams and line bytes to the plant's devices, and their answers back through the
 * platform's calls. Datagram and LineBytes deliver at once, or queue the bytes when the device has
 * a delay fault; TakeDue later sends those down the same Deliver and DeliverLine. The platform's
 * loop therefore has to keep calling TakeDue, waiting no longer than MsUntilNext says.
 */
#include "sim/sim_delivery.h"

#include <cstdio>

#include "sim/sim_setup.h"
#include "sim/sim_state_file.h"

bool AddSimGateways(const SimOptions& options, SimPlant& plant, std::vector<std::uint32_t>& addresses,
                    std::string& why)
{
    for (const SimGatewayRequest& g : options.gateways) {
        // Duplicates are found by address, so two names for one address are refused too. Gateways
        // added before the duplicate stay in the plant.
        if (plant.GatewayAt(g.address)) {
            why = g.name + " is given twice";
            return false;
        }
        plant.AddGateway(g.address, g.name);
        addresses.push_back(g.address);
    }
    return true;
}

bool SimStateCanBeWritten(const SimOptions& options, const SimPlant& plant, std::string& why)
{
    // Without a state path there is nothing to prepare, and that counts as success.
    return options.statePath.empty() || PrepareSimStateFile(options.statePath, plant, why);
}

bool WriteSimStateOrSay(const SimOptions& options, const SimPlant& plant)
{
    std::string why;
    if (options.statePath.empty() || WriteSimStateFile(options.statePath, plant, why))
        return true;
    std::fprintf(stderr, "morvane-sim: %s\n", why.c_str());
    return false;
}

namespace {

std::uint16_t SenderPort(std::span<const unsigned char> sender)
{
    // The high byte comes first: bytes 0x1F 0x90 give 0x1F90, port 8080. A sender too short to
    // hold a port gives 0.
    return sender.size() >= 4 ? static_cast<std::uint16_t>((sender[2] << 8) | sender[3]) : 0;
}

}  // namespace

void SimDelivery::Datagram(std::size_t gateway, std::span<const unsigned char> sender,
                            std::span<const std::uint8_t> payload)
{
    if (const int delay = m_plant.Faults(SimPlant::DeviceKind::Gateway, gateway).delayMs; delay > 0) {
        // A command the full queue refuses is counted as lost, not delivered early.
        if (!m_held.Hold(SimPlant::DeviceKind::Gateway, gateway, delay, payload, sender))
            m_plant.LoseHeld(SimPlant::DeviceKind::Gateway, gateway);
        return;
    }
    Deliver(gateway, sender, payload);
}

void SimDelivery::LineBytes(SimPlant::DeviceKind kind, std::size_t index, std::span<const std::uint8_t> bytes)
{
    if (const int delay = m_plant.Faults(kind, index).delayMs; delay > 0) {
        if (!m_held.Hold(kind, index, delay, bytes))
            m_plant.LoseHeld(kind, index);
        return;
    }
    DeliverLine(kind, index, bytes);
}

void SimDelivery::TakeDue()
{
    // The clock is read again on each pass, so commands that fall due during a delivery are taken
    // too. `held` owns its bytes, which keeps the spans passed on valid for the whole delivery.
    while (const auto held = m_held.TakeDue(SimClock::now())) {
        if (held->kind == SimPlant::DeviceKind::Gateway)
            Deliver(held->index, held->sender, held->bytes);
        else
            DeliverLine(held->kind, held->index, held->bytes);
    }
}

void SimDelivery::Deliver(std::size_t gateway, std::span<const unsigned char> sender,
                           std::span<const std::uint8_t> payload)
{
    // The plant takes the datagram before the port is looked at, so a sender that may not be
    // answered still has its command carried out.
    if (m_plant.TakeDatagram(gateway, payload) && MayAnswerDatagramFrom(SenderPort(sender)))
        m_calls.answerDatagram(gateway, sender, payload);
}

void SimDelivery::DeliverLine(SimPlant::DeviceKind kind, std::size_t index, std::span<const std::uint8_t> bytes)
{
    if (!m_calls.lineOpen(kind, index))
        return;  // a device gone: what was held for it goes nowhere
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string answer = kind == SimPlant::DeviceKind::Adapter ? m_plant.TakeAdapterBytes(index, text)
                                                                       : m_plant.TakeSerialBytes(index, text);
    if (!answer.empty())
        m_calls.answerLine(kind, index, answer);
    // Looked at only after the answer has gone out, since closeLine ends the line the answer
    // needs.
    if (m_plant.Gone(kind, index)) {
        std::fprintf(stderr, "morvane-sim: %s has gone away\n", m_plant.Target(kind, index).c_str());
        m_calls.closeLine(kind, index);
    }
}
