#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandset/command_set.h"
#include "ctl/ctl_json.h"
#include "send/device.h"

// A device whose commands are done, kept until its evidence is in: then it
// is printed, reported and, where its commands reached it, journalled.
struct FinishedDevice {
    TargetOutcome outcome;
    std::unique_ptr<CommandSet> composed;  // outcome.steps points here
    // Settings by name (morvanectl set): the journal's steps of the commands
    // this run leaves as they were, journalled again beside the new ones.
    std::unique_ptr<CommandSet> earlier;
    DeviceSendResult result;
    std::string journalPath;  // the entry to write once the evidence says the device took them
    std::string deviceName;   // the journal's name for the device
};

// The finished devices still to be printed, in their order, each packed
// into a few bytes of one queue of bytes (in blocks, never copied to grow):
// a run to tens of thousands of silent gateways holds some thirty bytes of
// each and makes no allocation per device that would outlive it (and leave
// the heap in pieces).
class HeldDevices {
public:
    // The list's columns: a device's values are kept without their names.
    explicit HeldDevices(const std::vector<std::string>& columns) : m_columns(columns) {}

    void Push(const FinishedDevice& done);
    bool Empty() const { return m_bytes.empty(); }
    // The evidence ticket of the first device, read without unpacking it.
    std::optional<std::size_t> FrontTicket() const;
    // The first device, taken out.
    FinishedDevice Pop();

private:
    void PutNumber(std::uint64_t number);
    void PutText(std::string_view text);
    void PutSteps(const CommandSet* set);
    std::unique_ptr<CommandSet> TakeSteps();
    std::uint64_t TakeNumber();
    std::string TakeText();

    const std::vector<std::string>& m_columns;
    std::deque<char> m_bytes;
};
