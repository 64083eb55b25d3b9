#include <doctest/doctest.h>

#include <string_view>

#include "form/layout.h"
#include "state/port_list_names.h"

namespace {

TEST_CASE("the port list shows the present ports' names beside COMn and keeps every port in its place")
{
    const std::vector<std::string_view> items(ItemList(ControlId::SerialPortList).begin(),
                                              ItemList(ControlId::SerialPortList).end());
    REQUIRE(items.size() == 12);
    const std::vector<std::string> shown =
        PortListWithNames(items, {{5, "USB Serial Port (COM5)"}, {1, ""}, {12, "Prolific USB-to-Serial Comm Port"},
                                  {13, "beyond the list"}});
    REQUIRE(shown.size() == items.size());
    CHECK(shown[4] == "COM5  USB Serial Port (COM5)");
    CHECK(shown[0] == "COM1");  // present, no name of its own
    CHECK(shown[11] == "COM12  Prolific USB-to-Serial Comm Port");
    CHECK(shown[2] == "COM3");  // not present
    for (std::size_t i = 0; i < items.size(); ++i)
        CHECK(std::string_view(shown[i]).starts_with(items[i]));
}

}  // namespace
