#pragma once

#include <string>

#include "transport/traffic_observer.h"

// An event of the traffic log as text, column by column, for the log window
// and for the saved and copied lines.
enum class TrafficColumn { Time, Kind, Route, Peer, Length, Bytes, Meaning, Note };
inline constexpr int kTrafficColumnCount = 8;

// The column titles, in the window's language.
std::string TrafficColumnTitle(TrafficColumn column);
// Each column's width at the log window's first size, in pixels at 96 dpi, for
// both front ends: the 의미 column, the one people read, ends within the first
// 940 pixels, whole in a window of 1000.
inline constexpr int kTrafficColumnWidths[kTrafficColumnCount] = {160, 44, 90, 130, 56, 160, 300, 220};

// Whole: every byte the log kept, for the saved file, the copy and the
// detail view. Cell: what a list cell shows, bounded whatever the event
// holds (the first bytes and the full length), so that drawing a row of a
// 64 KiB datagram costs no more than drawing a short one.
enum class TrafficText { Whole, Cell };
std::string FormatTrafficColumn(const TrafficEvent& event, TrafficColumn column,
                                TrafficText text = TrafficText::Whole);
// The most bytes of payload a cell shows.
inline constexpr std::size_t kTrafficCellBytes = 32;

// One line of tab-separated text (no line end), every column whole. Each
// cell is written so that it cannot change the file's structure or run as a
// spreadsheet formula: control characters are written as escapes (\t, \n,
// \e, \xHH), a cell holding a double quote is quoted with its quotes
// doubled, and a cell a spreadsheet would read as a formula (starting with
// = + - @) gets a leading apostrophe. One event stays one line of the same
// columns.
std::string TrafficTsvLine(const TrafficEvent& event);
std::string TrafficTsvHeader();
// Every column of the event whole, one "title: text" line each, then its
// kept bytes as a hex dump (offset, 16 bytes, the printable ones as text):
// what the detail view shows.
std::string TrafficEventDetail(const TrafficEvent& event);

// One cell as the saved file writes it.
std::string TrafficTsvCell(std::string_view text);
