// The queue of frames an adapter has not answered yet: first in, first out,
// across the end of its slots and past its first size.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "transport/reused_slots.h"

TEST_CASE("reused slots keep their order when they wrap round and when they grow")
{
    ReusedSlots<std::string> queue(3);
    std::vector<std::string> taken;
    const auto take = [&] {
        taken.push_back(queue.front());
        queue.pop_front();
    };
    queue.push_back() = "a";
    queue.push_back() = "b";
    take();                     // a; the next pushes wrap round
    queue.push_back() = "c";
    queue.push_back() = "d";    // full: b c d
    queue.push_back() = "e";    // grows
    queue.push_back() = "f";
    CHECK(queue.size() == 5);
    while (!queue.empty())
        take();
    CHECK(taken == std::vector<std::string>{"a", "b", "c", "d", "e", "f"});
    queue.push_back() = "g";
    queue.clear();
    CHECK(queue.empty());
}
