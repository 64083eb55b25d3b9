// "세트 적용" without a window: what the controller behind both front ends
// starts, refuses, shows as pressable, and saves.
#include <doctest/doctest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "commandset/apply_set_controller.h"
#include "link_stand_in.h"

namespace {

std::string Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void PollToEnd(ApplySetController& controller)
{
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         controller.Poll() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST_CASE("세트 적용's controller starts, refuses in the window's words, and saves where it may")
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvane-apply-controller";
    std::filesystem::create_directories(folder);
    const std::string set = Write(folder / "rate.toml", "format = \"morvane-command-set\"\nversion = 1\n[[step]]\n"
                                                        "route = \"gateway\"\nbytes = \"FC 02 05\"\n");
    const std::string list = Write(folder / "line.csv", "target\n192.168.0.8\n192.168.0.9\n");
    const std::string damaged = Write(folder / "damaged.csv", "target\n192.168.0.8\n192.168.0.8\n");
    LinkStandIn links;
    FilesInUse filesInUse;
    ApplySetController controller(links, nullptr, filesInUse);
    std::string why;

    // Before any run: only 적용, and no report to save.
    CHECK(controller.Buttons().start);
    CHECK_FALSE(controller.Buttons().report);
    CHECK_FALSE(controller.SaveReport((folder / "report.csv").string(), why));

    // A list that names a device twice: the box's words, nothing sent.
    ApplySetController::Started started = controller.Start({set, damaged, {}, false, 9600});
    CHECK_FALSE(started.started);
    CHECK(started.refusal.find("damaged.csv:3") != std::string::npos);
    CHECK(started.refusal.ends_with("\n\n아무것도 보내지 않았습니다."));
    CHECK(links.Sent().empty());

    started = controller.Start({set, list, {}, false, 9600});
    REQUIRE(started.started);
    // While it goes on, a second start replaces nothing and says nothing.
    if (controller.Run() != nullptr && !controller.Run()->Done()) {
        const ApplySetController::Started again = controller.Start({set, list, {}, false, 9600});
        CHECK_FALSE(again.started);
        CHECK(again.refusal.empty());
    }
    PollToEnd(controller);
    REQUIRE(controller.Run()->Done());
    CHECK(links.Sent().size() == 4);  // a gateway setting twice, to each
    CHECK(controller.Buttons().start);
    CHECK(controller.Buttons().report);
    CHECK_FALSE(controller.Buttons().cancel);

    // The set and list it read are the program's while shown: no report lands on them.
    CHECK_FALSE(controller.SaveReport(list, why));
    CHECK(why.find("세트 적용이 읽은 장치 목록") != std::string::npos);
    CHECK(Read(list) == "target\n192.168.0.8\n192.168.0.9\n");
    REQUIRE(controller.SaveReport((folder / "report.csv").string(), why));
    const std::string report = Read(folder / "report.csv");
    CHECK(report.starts_with("target,result,evidence,time,reason\r\n192.168.0.8,sent,answered,"));
    std::filesystem::remove_all(folder);
}
