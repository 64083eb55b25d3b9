#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "sim/posix/sim_answer_sender.h"

// The simulated gateways' port 8000: one socket on every local address,
// which learns from each datagram the address it was sent to, so that a
// thousand gateways cost one socket, and answers from that address.
class SimGatewayPort {
public:
    static constexpr std::uint16_t kPort = 8000;
    static constexpr std::size_t kBatch = 64;
    static constexpr std::size_t kMostDatagram = 65536;

    ~SimGatewayPort();
    // Every address must be one of this computer's; false with why.
    bool Open(std::span<const std::uint32_t> addresses, std::string& why);
    int Fd() const { return m_fd; }

    struct Datagram {
        std::uint32_t to = 0;  // host byte order
        sockaddr_in from{};
        std::span<const std::uint8_t> payload;
    };
    // What has come, up to kBatch datagrams, without waiting.
    std::span<const Datagram> Receive();
    // An answer from the gateway at `from`, sent at the latest by SendAnswers.
    void Answer(std::uint32_t from, const sockaddr_in& to, std::span<const std::uint8_t> payload)
    {
        m_answers.Answer(from, to, payload);
    }
    // Sends the answers given so far (on the answer sender's thread).
    void SendAnswers() { m_answers.Hand(); }

private:
    int m_fd = -1;
    std::vector<std::uint8_t> m_buffers;
    std::vector<Datagram> m_received;
    SimAnswerSender m_answers;
};

// An address (host byte order) in dotted decimals, as a target names a gateway.
std::string Dotted(std::uint32_t address);
