#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/traffic_log.h"

// The window "통신 기록" without a toolkit, the same on every front end:
// the file types its 저장 and 디스크에 기록 offer and how a chosen name gets
// its ending, which events its 세트로 저장 takes, and the words of its notes.
// (The counts line is TrafficCountsLine, log/traffic_counts.h.)

// A file type of the file dialog: its name, and the endings its files have
// (the first is given to a name that has none of them).
struct TrafficFileType {
    std::string_view name;
    std::span<const std::string_view> endings;
};

// What a file dialog of the window asks: its title, the name it suggests
// and the types it offers, the first picked at the start.
struct TrafficFileChoice {
    std::string_view title;
    std::string_view suggested;
    std::span<const TrafficFileType> types;
};
// 저장: tab-separated text, a pcapng capture or a candump log.
const TrafficFileChoice& SaveFileChoice();
// 디스크에 기록: a file that grows event by event, a pcapng capture or text.
const TrafficFileChoice& RecordFileChoice();

// "*.tsv *.txt" with separator " ", "*.tsv;*.txt" with ";".
std::string FileTypePatterns(const TrafficFileType& type, std::string_view separator);
// The name chosen in the dialog, as the file is written: a name that ends as
// one of the offered types' files do keeps its ending (the file is of that
// type, as its name says; endings compared without case); any other name
// gets the picked type's first ending.
std::string NameWithTypeEnding(std::string_view chosen, std::span<const TrafficFileType> types, std::size_t picked);

// The events 세트로 저장 takes: those of the selected lines, in the log's
// order; with none selected, every event since the mark.
std::vector<TrafficEvent> EventsForSet(const TrafficLogStore& log, std::span<const TrafficEvent* const> selected);

// "디스크에 기록을 멈췄습니다: <why>"
std::string RecordingStoppedText(std::string_view why);
// "<path> 에 저장하지 못했습니다: <why>" and that the earlier file is untouched.
std::string SaveFailedText(std::string_view path, std::string_view why);
