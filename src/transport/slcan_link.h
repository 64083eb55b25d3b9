#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "protocol/slcan.h"
#include "transport/serial_link.h"

// The way to a field device through a USB-CAN adapter (slcan) on a serial
// line, 8N1: opening the link opens the port and the bus at its bit rate
// (C, S<n>, O, each to be answered by CR); each command goes as a frame
// line, and the adapter's answer to it decides whether it went: CR or z,
// sent; BELL, refused, with the status flags asked for and said. Everything
// the adapter says, frames heard on the bus included, is told to the
// observer line by line as it comes; closing the link closes the bus (C).
// The port itself is held as a wired device's is.
class CSlcanLink : public CSerialLink {
public:
    // How long an answer to a set-up line or a frame is waited for.
    static constexpr std::chrono::milliseconds kAnswerWait{300};

    CSlcanLink(const SerialPortName& port, int baud, CanBitRate rate, ITrafficObserver* observer);
    ~CSlcanLink() override;
    CSlcanLink(const CSlcanLink&) = delete;
    CSlcanLink& operator=(const CSlcanLink&) = delete;

    bool Open() override;
    bool Send(CommandRoute route, std::span<const std::uint8_t> wire) override;
    bool Poll() override;
    void Close() override;
    // "COM3 (/dev/ttyACM0), CAN adapter at 500k", or the device path it was named by.
    std::string Name() const override;

private:
    // Writes one line of the dialogue; false with the reason when it did not go whole.
    bool Say(std::string_view line);
    // Waits for the adapter's answer to the line just said: a CR, z or BELL;
    // frames and other lines that come meanwhile are told to the observer.
    // None when nothing came in time.
    std::optional<SlcanAnswer::Kind> AwaitAnswer();
    // The adapter's bytes, cut into lines and told to the observer.
    void TakeInput(std::string_view bytes);
    // Asks for the status flags after a refusal: their words, or empty.
    std::string AskFlags();
    CanBitRate m_rate;
    CSlcanReader m_reader;
    // Answers to the dialogue not yet taken by AwaitAnswer, oldest first.
    std::deque<SlcanAnswer::Kind> m_answers;
    std::optional<std::uint8_t> m_flags;  // the last "Fxx" heard
    bool m_busOpen = false;
};
