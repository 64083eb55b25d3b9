#pragma once

#include <string>
#include <vector>

#include "commandset/command_set.h"

// What differs between two sets, step by step and setting by setting, in
// the window's words: one line each, none when the sets send the same.
//   step 2 (직렬통신 설정): mode: 응답모드 → 연속동작모드
//   step 3: route: envelope → serial
//   step 4: only in the second: 값 5
std::vector<std::string> DiffCommandSets(const CommandSet& first, const CommandSet& second);

// One step as `morvanectl show` prints it: number, route, bytes, copies,
// meaning, and the settings left open.
std::string ShowStep(std::size_t index, const CommandStep& step);
