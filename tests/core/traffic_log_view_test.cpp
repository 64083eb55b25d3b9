// The window "통신 기록" as both front ends show it: the names its file
// dialogs give, and the events 세트로 저장 takes.
#include <doctest/doctest.h>

#include "capture/traffic_log_view.h"

TEST_CASE("a chosen name keeps an ending of an offered type, else gets the picked type's")
{
    // The picked index counts from 0 in these lists, so their order matters: saving offers text,
    // pcapng, candump, while recording begins with pcapng and ends with text.
    const auto save = SaveFileChoice().types;
    const auto record = RecordFileChoice().types;
    // An ending that is not offered is kept and the picked one added after it, so run.csv becomes
    // run.csv.tsv and no part of the user's name is lost.
    const struct {
        const char* name;
        std::span<const TrafficFileType> types;
        std::string chosen;
        std::size_t picked;
        std::string written;
    } cases[] = {
        {"no ending, text picked", save, "log", 0, "log.tsv"},
        {"no ending, pcapng picked", save, "log", 1, "log.pcapng"},
        {"no ending, candump picked", save, "log", 2, "log.log"},
        {"an offered ending wins over the pick", save, "trace.pcapng", 0, "trace.pcapng"},
        {"the second text ending", save, "notes.txt", 1, "notes.txt"},
        {"endings compared without case", save, "TRACE.PCAPNG", 2, "TRACE.PCAPNG"},
        {"another ending is no type's", save, "run.csv", 0, "run.csv.tsv"},
        {"a recording is never a candump log", record, "run.log", 0, "run.log.pcapng"},
        {"a pick past the list takes the last", record, "run", 9, "run.tsv"},
        {"a name of Hangul", save, "기록", 1, "기록.pcapng"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(NameWithTypeEnding(c.chosen, c.types, c.picked) == c.written);
    }
    // The separator is the caller's, so one list of endings serves dialogs that want spaces and
    // dialogs that want semicolons.
    CHECK(FileTypePatterns(save[0], " ") == "*.tsv *.txt");
    CHECK(FileTypePatterns(save[0], ";") == "*.tsv;*.txt");
    CHECK(SaveFileChoice().suggested == "morvane-log.tsv");
    CHECK(RecordFileChoice().suggested == "morvane-recording.pcapng");
}

TEST_CASE("세트로 저장 takes the selected lines in order, or with none selected everything since the mark")
{
    TrafficLogStore log;
    // The second byte numbers the event, which lets the checks below tell the events apart.
    const auto record = [&](std::uint8_t byte) {
        const std::uint8_t bytes[] = {0xFC, byte};
        log.Record(TrafficReport{.route = CommandRoute::Gateway, .bytes = bytes});
    };
    record(1);
    // Set between the first and second event, so that only 2 and 3 count as recorded since.
    log.SetMark();
    record(2);
    record(3);
    const auto second = [](const TrafficEvent& event) { return event.bytes.at(1); };

    const std::vector<TrafficEvent> sinceMark = EventsForSet(log, {});
    REQUIRE(sinceMark.size() == 2);
    CHECK(second(sinceMark[0]) == 2);
    CHECK(second(sinceMark[1]) == 3);

    // A selection overrides the mark: the event at index 0 lies before it and is taken all the
    // same. The pointers go into the store itself, and nothing is recorded while they are in use.
    const TrafficEvent* selected[] = {&log.At(0), &log.At(2)};
    const std::vector<TrafficEvent> chosen = EventsForSet(log, selected);
    REQUIRE(chosen.size() == 2);
    CHECK(second(chosen[0]) == 1);
    CHECK(second(chosen[1]) == 3);
}
