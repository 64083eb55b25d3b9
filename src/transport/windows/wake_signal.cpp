#include "transport/wake_signal.h"

// Windows has no descriptor a window can watch for this: the window looks
// for finished look-ups on a short timer while any is pending.
int MakeWakeSignal() { return -1; }
void RaiseWakeSignal(int) {}
void DrainWakeSignal(int) {}
void CloseWakeSignal(int) {}
