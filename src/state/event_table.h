#pragma once

#include <span>

#include "form/control_id.h"
#include "state/morvane_dlg.h"

// Which event of which control runs which handler of the main window.
struct EventBinding {
    ControlId id;
    ControlEvent event;
    void (CMorvaneDlg::*handler)();
};

std::span<const EventBinding> MainWindowEventTable();

// Runs the handler bound to the event, if any; controls without a binding do nothing.
void DispatchControlEvent(CMorvaneDlg& dlg, ControlId id, ControlEvent event);
