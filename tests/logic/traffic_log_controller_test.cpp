// "통신 기록"'s files without a window: recording as events come, saving
// beside the window's thread, and no file the program holds written over.
#include <doctest/doctest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "state/traffic_log_controller.h"

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Record(TrafficLogStore& log, std::uint8_t last)
{
    const std::uint8_t bytes[] = {0xFC, 0x02, last};
    log.Record(TrafficReport{.time = std::chrono::system_clock::now(), .route = CommandRoute::Gateway,
                             .address = 0xC0A80008, .port = 8000, .bytes = bytes});
}

}  // namespace

TEST_CASE("통신 기록's controller records, saves beside the window and keeps off held files")
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvane-log-controller";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TrafficLogStore log;
    FilesInUse filesInUse;
    TrafficLogController files(log, filesInUse);
    std::string why;

    Record(log, 0x05);
    REQUIRE(files.StartRecording((folder / "recording.tsv").string(), why));
    CHECK(files.Recording());
    Record(log, 0x06);
    // From the start on, not before (written beside the window's thread, so awaited).
    for (int i = 0; i < 2000 && files.RecordedEvents() != std::optional<std::uint64_t>(1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CHECK(files.RecordedEvents() == std::optional<std::uint64_t>(1));
    // The file being recorded to is the program's: no save lands on it.
    CHECK_FALSE(files.SaveNow((folder / "recording.tsv").string(), why));
    CHECK(why.find("디스크에 기록 중인 파일") != std::string::npos);
    files.StopRecording();
    CHECK_FALSE(files.Recording());
    CHECK(Read(folder / "recording.tsv").find("FC 02 06") != std::string::npos);
    CHECK(Read(folder / "recording.tsv").find("FC 02 05") == std::string::npos);

    // A save beside the window's thread, told when done, then finished on "the window's".
    std::atomic<bool> done{false};
    std::string refusal;
    REQUIRE(files.StartSave((folder / "all.tsv").string(), [&done] { done = true; }, refusal));
    CHECK_FALSE(files.StartSave((folder / "again.tsv").string(), [] {}, refusal));  // one at a time
    CHECK(refusal.empty());
    for (int i = 0; i < 2000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    REQUIRE(done);
    const TrafficLogController::SaveEnd saved = files.FinishSave();
    CHECK(saved.ok);
    CHECK(Read(folder / "all.tsv").find("FC 02 05") != std::string::npos);

    // A folder that is not there: the save fails with the system's words and the box's.
    done = false;
    REQUIRE(files.StartSave((folder / "missing" / "x.tsv").string(), [&done] { done = true; }, refusal));
    for (int i = 0; i < 2000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const TrafficLogController::SaveEnd failed = files.FinishSave();
    CHECK_FALSE(failed.ok);
    CHECK_FALSE(failed.why.empty());
    CHECK(failed.said.find("missing") != std::string::npos);
    std::filesystem::remove_all(folder);
}
