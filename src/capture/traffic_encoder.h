#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "transport/traffic_observer.h"

// The files the traffic log is written as, each read by the tools that
// know it: the log's own tab-separated text; a pcapng capture (Wireshark,
// tshark); a candump log (can-utils, python-can, SavvyCAN, Wireshark) of the
// CAN commands alone.
enum class TrafficFileFormat { Tsv, Pcapng, Candump };

// The format of a recording's file: ".pcapng" a capture, anything else the
// log's text (a recording is never a candump log: the window offers the two).
TrafficFileFormat TrafficFileFormatOfName(std::string_view path);
// The format a saved or logged file's name asks for, as the window's 저장
// and morvanectl's --log read it: ".pcapng", ".log" (candump) or text.
TrafficFileFormat TrafficFileFormatOfChosenName(std::string_view path);

// Turns events into a file's bytes, one event at a time, so that a file
// written as events come (a recording) and one written at once (a save)
// are the same bytes.
class TrafficEncoder {
public:
    virtual ~TrafficEncoder() = default;
    // What the file starts with.
    virtual void Begin(std::string& out) = 0;
    // The event's bytes, appended; none where the format has no place for it.
    virtual void Add(const TrafficEvent& event, std::string& out) = 0;
};

std::unique_ptr<TrafficEncoder> MakeTrafficEncoder(TrafficFileFormat format);

// A whole file of the events in the format, handed to `write` in pieces of
// 64 KiB (the last one shorter); false as soon as `write` is.
bool EncodeTrafficFile(const std::vector<TrafficEvent>& events, TrafficFileFormat format,
                       const std::function<bool(std::string_view)>& write);
