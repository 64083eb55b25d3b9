#pragma once

#include <sched.h>

#include "app/morvane_window.h"
#include "bench/full_log.h"

// Row 2 sent on COM1 by a field device's direct route, press after press, as
// the serial send benchmarks time it (a wired device, an adapter, a serial
// device server: whatever COM1 names). The first press opens the port,
// outside the timing; the log is full, as after a while of use.
inline void TimeSerialRowPresses(benchmark::State& state, const char* row, const char* notOpened)
{
    MorvaneWindow window;
    CMorvaneDlg& dlg = window.Dlg();
    FillTrafficLog(window.TrafficLog());
    dlg.OnSelectFieldDevice();
    window.Form().SetSelection(ControlId::Route, 1);
    dlg.OnSelChangeRoute();
    window.Form().SetSelection(ControlId::SerialPortList, 0);
    window.Form().SetSelection(ControlId::SerialBaud, 5);
    window.Form().SetText(ControlId::CommandRow2, row);
    dlg.OnSendRow(1);
    if (!dlg.State().m_bSerialOpen)
        state.SkipWithError(notOpened);
    for (auto _ : state)
        dlg.OnSendRow(1);
    state.SetItemsProcessed(state.iterations());
}

// The sender and the device's stand-in share one processor. Spread over
// two, each write's cost swings with where the stand-in's reader and the
// kernel's buffer work happen to run (their cross-processor wake-ups), by
// more than the difference between the two loops; on one, both loops pay
// the same for the reader and what is left is what the send adds.
inline void RunOnOneProcessor()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}
