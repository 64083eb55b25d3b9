// Settings by name against a device's journal: what a run changes, and what
// of the journal stays beside it.
#include <doctest/doctest.h>

#include "base/codec.h"
#include "commandset/setting_changes.h"
#include "protocol/meaning_words.h"

namespace {

CommandStep Step(CommandRoute route, const char* bytes) { return {route, ParseCommandRow(bytes), 1, {}, 0}; }

}  // namespace

TEST_CASE("each setting is said before and after; a first commissioning has none before")
{
    const CommandSet journal{{Step(CommandRoute::Gateway, "FC 02 04"), Step(CommandRoute::Envelope, "20 00 45 05")}};
    const CommandSet run{{Step(CommandRoute::Gateway, "FC 02 05"), Step(CommandRoute::Envelope, "20 00 45 09"),
                          Step(CommandRoute::Gateway, "FC 03 FF")}};
    CHECK(SettingChanges(&journal, run) ==
          std::vector<std::string>{"can_rate: 250K → 500K", "count: 5 → 9", "led: (none) → 0xFF"});
    CHECK(SettingChanges(nullptr, CommandSet{{Step(CommandRoute::Gateway, "FC 02 05")}}) ==
          std::vector<std::string>{"can_rate: (none) → 500K"});
    CHECK(SettingChanges(&journal, CommandSet{{Step(CommandRoute::Gateway, "FC 02 04")}}).empty());
    // The same kind of command on another route is another device's.
    CHECK(SettingChanges(&journal, CommandSet{{Step(CommandRoute::Serial, "20 00 45 05")}}).size() == 3);
}

TEST_CASE("the journal keeps the commands a run of settings did not send")
{
    const CommandSet journal{{Step(CommandRoute::Gateway, "FC 02 04"), Step(CommandRoute::Gateway, "FC 03 00"),
                              Step(CommandRoute::Envelope, "80 05")}};
    const CommandSet kept = StepsKept(journal, CommandSet{{Step(CommandRoute::Gateway, "FC 03 FF")}});
    REQUIRE(kept.steps.size() == 2);
    CHECK(HexText(kept.steps[0].bytes) == "FC 02 04");
    CHECK(HexText(kept.steps[1].bytes) == "80 05");
}
