#pragma once

#include "form/control_id.h"
#include "form/handler_id.h"
#include "state/morvane_dlg.h"

// The handler of the main window's logic a handler name stands for; null for None.
using DlgHandler = void (*)(CMorvaneDlg&);
DlgHandler HandlerFor(HandlerId id);
// A row's handler, which takes the row (0 for row 1) of the control that ran it.
using DlgRowHandler = void (*)(CMorvaneDlg&, int row);
DlgRowHandler RowHandlerFor(HandlerId id);

// Runs the handler the control table binds to the control, when the event is
// the one its kind reports; controls without a handler do nothing.
void DispatchControlEvent(CMorvaneDlg& dlg, ControlId id, ControlEvent event);
