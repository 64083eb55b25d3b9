#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "protocol/slcan.h"
#include "transport/reused_slots.h"
#include "transport/serial_link.h"

// The way to a field device through a USB-CAN adapter (slcan) on a serial
// line, 8N1: opening the link opens the port and the bus at its bit rate
// (S<n>, O, each to be answered by CR; C first where the rate is refused,
// the bus left open by an earlier run); each command goes as a frame
// line, and the adapter's answer to it decides whether it went: CR or z,
// sent; BELL, refused, told as a failure of that frame with the status
// flags asked for and said. Frames do not wait for each other's answers
// (an adapter answers in order): at most kMostUnanswered are on their way,
// so a burst goes at the line's pace, and Settle() waits for the rest.
// Everything the adapter says, frames heard on the bus included, is told to
// the observer line by line as it comes; closing the link settles and
// closes the bus (C). The port itself is held as a wired device's is.
class SlcanLink : public SerialPortLink, private ISlcanAnswerSink {
public:
    // How long an answer to a set-up line is waited for.
    static constexpr std::chrono::milliseconds kAnswerWait{300};
    // How long the oldest frame's answer is waited for. An adapter silent
    // that long acknowledges no frames (some do not): what it was sent is
    // taken as gone; a refusal within it fails the frame, one after it is
    // only logged.
    static constexpr std::chrono::milliseconds kFrameAnswerWait{1000};
    // Frames sent and not answered yet, at most: an adapter's queue is short.
    static constexpr std::size_t kMostUnanswered = 256;

    SlcanLink(const SerialPortName& port, int baud, CanBitRate rate, ITrafficObserver* observer);
    ~SlcanLink() override;
    SlcanLink(const SlcanLink&) = delete;
    SlcanLink& operator=(const SlcanLink&) = delete;

    bool Open() override;
    bool Send(CommandRoute route, std::span<const std::uint8_t> wire) override;
    bool Poll() override;
    // Waits for the frames' answers; false with the reason when the adapter
    // refused one or went away before they were done.
    bool Settle() override;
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
    // One line the reader cut, told to the observer, and taken as an answer where it is one.
    void Take(const SlcanAnswer& answer) override;
    // One answer to what was said, for the oldest line still waiting for one.
    void TakeAnswer(const SlcanAnswer& answer);
    // Waits for the oldest frame's answer (or its flags); false when none came in time.
    bool AwaitOldest();
    // A frame the adapter refused: told as failed with the reason.
    void Refused(std::string_view line, const std::string& flags);

    // A line said and not answered yet: a frame, or the "F" asked after one was refused.
    struct Unanswered {
        // The frame, with its CR, kept in place: the longest an adapter
        // takes is an extended frame of 8 bytes with its CR, 27 characters.
        std::array<char, 32> text{};
        std::uint8_t size = 0;
        bool flags = false;

        std::string_view Line() const { return {text.data(), size}; }
        void Keep(std::string_view line)
        {
            size = static_cast<std::uint8_t>(std::min(line.size(), text.size()));
            std::copy_n(line.data(), size, text.data());
        }
    };

    CanBitRate m_rate;
    SlcanReader m_reader;
    // Answers to the set-up dialogue not yet taken by AwaitAnswer, oldest
    // first: kept only while a dialogue waits for them.
    std::deque<SlcanAnswer::Kind> m_answers;
    bool m_inDialogue = false;
    ReusedSlots<Unanswered> m_unanswered{kMostUnanswered};
    // When the bytes being read came; every line of one read came then.
    std::chrono::system_clock::time_point m_readAt{};
    std::string m_lineBuilt;  // room for a line's text and its end
    // Refusals since the last Settle(), and the last one's reason.
    std::size_t m_refusals = 0;
    std::string m_refusal;
    // An adapter that has once let a frame go unanswered does not acknowledge
    // frames: its silence means sent, and no frame waits for it again.
    bool m_acknowledges = true;
    bool m_busOpen = false;
    // Frames since the last Settle(), after which the adapter is asked
    // whether any node on its bus acknowledged them.
    std::size_t m_framesSinceSettle = 0;
    bool m_awaitingFlags = false;
    std::optional<std::uint8_t> m_flagsSaid;
    // The status flags that say no node acknowledged a frame: bus error,
    // error passive, error warning.
    static constexpr std::uint8_t kNoAcknowledgeFlags = 0xA4;
    void CheckBusAcknowledged();
};
