// A recording written beside the window, on the writer's own thread: when
// the recording stops, every event recorded is in the file; and a writer
// that has gone to sleep after a long quiet still writes the next event
// at once, not at the next event after it.
#include <doctest/doctest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/traffic_file_writer.h"

namespace {

TrafficReport Arrival(std::uint32_t i, const std::vector<std::uint8_t>& bytes)
{
    return TrafficReport{.time = std::chrono::system_clock::time_point(std::chrono::microseconds(i)),
                         .kind = TrafficKind::Received,
                         .route = CommandRoute::Gateway,
                         .address = 0x7F000001,
                         .port = 8000,
                         .local = {0x7F000001, 6500},
                         .bytes = bytes};
}

std::size_t LinesOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    return lines;
}

// Waits up to `most` for the writer to have written `events`.
bool Written(const TrafficFileWriter& writer, std::uint64_t events, std::chrono::milliseconds most)
{
    const auto until = std::chrono::steady_clock::now() + most;
    while (writer.Events() < events && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return writer.Events() >= events;
}

// A file of its own in the system's temporary folder, gone afterwards.
struct RecordingFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("morvane-writer-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".tsv");
    ~RecordingFile() { std::filesystem::remove(path); }
};

}  // namespace

TEST_CASE("a burst recorded beside is all in the file when the recording stops")
{
    RecordingFile file;
    constexpr std::uint32_t kEvents = 20000;
    const std::vector<std::uint8_t> bytes(300, 0x41);
    {
        TrafficFileWriter writer(TrafficFileWriter::Writing::Beside);
        std::string why;
        REQUIRE(writer.Open(file.path.string(), why));
        for (std::uint32_t i = 0; i < kEvents; ++i) {
            writer.Record(Arrival(i, bytes));
            if (i % 5000 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the writer catches up, looks, waits
        }
    }
    CHECK(LinesOf(file.path) == 1 + kEvents);  // the header, then one line an event
}

TEST_CASE("after a long quiet the writer sleeps until told, and the next event still reaches the file")
{
    RecordingFile file;
    TrafficFileWriter writer(TrafficFileWriter::Writing::Beside);
    std::string why;
    REQUIRE(writer.Open(file.path.string(), why));
    const std::vector<std::uint8_t> bytes{0x4F, 0x4B};
    writer.Record(Arrival(1, bytes));
    REQUIRE(Written(writer, 1, std::chrono::milliseconds(2000)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // past the writer's looking again
    writer.Record(Arrival(2, bytes));
    CHECK(Written(writer, 2, std::chrono::milliseconds(2000)));
    CHECK(LinesOf(file.path) == 3);
}
