#pragma once

#include <string>

#include "transport/traffic_observer.h"

// An event of the traffic log as text, column by column, for the log window
// and for the saved and copied lines.
enum class TrafficColumn { Time, Kind, Route, Peer, Length, Bytes, Meaning, Note };
inline constexpr int kTrafficColumnCount = 8;

// The column titles, in the window's language.
std::string TrafficColumnTitle(TrafficColumn column);
std::string FormatTrafficColumn(const TrafficEvent& event, TrafficColumn column);

// One line of tab-separated text (no line end); tabs and line ends inside a
// field are shown as blanks, so that every event stays one line.
std::string TrafficTsvLine(const TrafficEvent& event);
std::string TrafficTsvHeader();
