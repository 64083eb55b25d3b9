#pragma once

#include <string_view>

#include "form/control_id.h"

// What a screen reader (or any automation) calls each edit, list and send
// button of the main window, in the window's own words: its caption where it
// has one, else its place. Other controls are named by their captions; this
// gives an empty name for them.
std::string_view AccessibleName(ControlId id);
