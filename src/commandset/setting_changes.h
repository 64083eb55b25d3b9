#pragma once

#include <string>
#include <vector>

#include "commandset/command_set.h"

// Settings by name against a device's journal (morvanectl set): what a run
// changes, and what of the journal stays beside what it sends.

inline constexpr std::string_view kNoSettingYet = "(none)";

// One line a setting of `after` whose value differs from the journal's,
// "NAME: BEFORE -> AFTER", BEFORE "(none)" where the journal holds no command
// of its kind on its route (or there is no journal: `before` null).
std::vector<std::string> SettingChanges(const CommandSet* before, const CommandSet& after);

// The journal's steps that no step of `after` replaces: those of another
// kind of command or another route.
CommandSet StepsKept(const CommandSet& before, const CommandSet& after);
