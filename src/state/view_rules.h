#pragma once

#include <vector>

#include "form/view.h"
#include "state/working_state.h"

// The views the working state shows beyond the start view: the product's,
// then the route's, the category's and the mode's. A mode the model does not
// run shows none of its controls.
std::vector<View> ViewsShown(const WorkingState& state);
