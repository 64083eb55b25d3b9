// An adapter's link over a pseudo-terminal: what an adapter that chatters
// answers nothing awaits costs no memory, however long it goes on.
#include <doctest/doctest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "transport/slcan_link.h"

namespace {

long ResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kilobytes = -1;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kilobytes = std::strtol(line + 6, nullptr, 10);
    if (status != nullptr)
        std::fclose(status);
    return kilobytes;
}

constexpr bool kResidentSizeShowsGrowth =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

}  // namespace

TEST_CASE("an adapter's answers that nothing awaits are dropped, not kept")
{
    int far = -1;
    int near = -1;
    char name[128];
    REQUIRE(openpty(&far, &near, name, nullptr, nullptr) == 0);
    // The link opens the device by its name; ours stays open until the end,
    // or the adapter's first read could find no side open (EIO) and give up.
    // The adapter: CR to every set-up line, then a storm of CRs and BELLs.
    std::atomic<bool> open{false};
    std::thread adapter([&] {
        std::string said;
        char c;
        while (said.find("O\r") == std::string::npos && read(far, &c, 1) == 1) {
            said += c;
            if (c == '\r')
                (void)!write(far, "\r", 1);
        }
        while (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string storm(4096, '\r');
        for (std::size_t i = 1; i < storm.size(); i += 2)
            storm[i] = '\a';
        for (int i = 0; i < 2048; ++i) {  // 8 MiB of answers
            for (std::size_t done = 0; done < storm.size();) {
                const ssize_t n = write(far, storm.data() + done, storm.size() - done);
                if (n > 0)
                    done += static_cast<std::size_t>(n);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    SlcanLink link({0, name}, 115200, CanBitRate::k500, nullptr);
    REQUIRE(link.Open());
    const long before = ResidentKilobytes();
    open = true;
    // Read as the window reads: whenever the line has something.
    for (int idle = 0; idle < 50;) {
        pollfd ready{static_cast<int>(link.ReadyHandle()), POLLIN, 0};
        if (poll(&ready, 1, 20) > 0) {
            idle = 0;
            REQUIRE(link.Poll());
        } else {
            ++idle;
        }
    }
    adapter.join();
    const long grown = ResidentKilobytes() - before;
    if (kResidentSizeShowsGrowth)
        CHECK(grown < 4096);
    link.Close();
    close(near);
    close(far);
}
