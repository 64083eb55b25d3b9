/*
 * Holds the file types, suggested names and message texts of the traffic log's dialogs, and the
 * small rules that go with them. The types are constant tables that the two choices view through
 * spans, so nothing is copied and the views stay valid for the whole run. A type picked in a
 * dialog comes back as an index into the same list, which NameWithTypeEnding uses to complete the
 * name.
 */
#include "capture/traffic_log_view.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kTextEndings[] = {".tsv", ".txt"};
constexpr std::string_view kPcapngEndings[] = {".pcapng"};
constexpr std::string_view kCandumpEndings[] = {".log"};

constexpr TrafficFileType kTextType{"탭으로 나눈 텍스트", kTextEndings};
constexpr TrafficFileType kPcapngType{"pcapng 캡처, Wireshark", kPcapngEndings};
constexpr TrafficFileType kCandumpType{"candump 로그, can-utils", kCandumpEndings};

// The first type has to match the ending of the suggested name in SaveFileChoice; the same holds
// for kRecordTypes and RecordFileChoice.
constexpr TrafficFileType kSaveTypes[] = {kTextType, kPcapngType, kCandumpType};
// A recording is never a candump log: its lines need the whole run's start.
constexpr TrafficFileType kRecordTypes[] = {kPcapngType, kTextType};

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    // The size check comes first because stepping back past the start of a shorter text would be
    // undefined.
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          // tolower takes no negative values other than EOF, and bytes of a UTF-8
                          // name can be negative as plain char.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

const TrafficFileChoice& SaveFileChoice()
{
    static const TrafficFileChoice choice{"통신 기록 저장", "morvane-log.tsv", kSaveTypes};
    return choice;
}

const TrafficFileChoice& RecordFileChoice()
{
    static const TrafficFileChoice choice{"디스크에 기록", "morvane-recording.pcapng", kRecordTypes};
    return choice;
}

std::string FileTypePatterns(const TrafficFileType& type, std::string_view separator)
{
    std::string patterns;
    for (std::string_view ending : type.endings)
        patterns += (patterns.empty() ? "*" : std::string(separator) + "*") + std::string(ending);
    return patterns;
}

// With the save types, "run" and picked 1 give "run.pcapng", while "run.TSV" stays as it is
// whatever was picked. With the record types, "run.log" and picked 0 give "run.log.pcapng", as
// .log is not offered there. An index past the end falls back to the last type; each type needs at
// least one ending for front().
std::string NameWithTypeEnding(std::string_view chosen, std::span<const TrafficFileType> types, std::size_t picked)
{
    for (const TrafficFileType& type : types)
        for (std::string_view ending : type.endings)
            if (EndsWithNoCase(chosen, ending))
                return std::string(chosen);
    if (types.empty())
        return std::string(chosen);
    return std::string(chosen) + std::string(types[std::min(picked, types.size() - 1)].endings.front());
}

std::vector<TrafficEvent> EventsForSet(const TrafficLogStore& log, std::span<const TrafficEvent* const> selected)
{
    // Only an empty selection means everything since the mark; one holding nothing but null
    // pointers gives an empty result. Selected events are copied in the order given, without
    // sorting.
    if (selected.empty())
        return log.SnapshotFrom(log.Mark());
    std::vector<TrafficEvent> events;
    events.reserve(selected.size());
    for (const TrafficEvent* event : selected)
        if (event != nullptr)
            events.push_back(*event);
    return events;
}

std::string RecordingStoppedText(std::string_view why) { return "디스크에 기록을 멈췄습니다: " + std::string(why); }

// The second line says the earlier file is unchanged, so this text fits only a save that leaves it
// alone on failure.
std::string SaveFailedText(std::string_view path, std::string_view why)
{
    return std::string(path) + " 에 저장하지 못했습니다: " + std::string(why) + "\n이전 파일은 그대로 있습니다.";
}
