#pragma once

// A signal that worker threads raise and the window's thread watches. On
// POSIX systems it is a readable descriptor (an eventfd); Windows has none
// (-1), and the window there looks for finished work on a short timer while
// any is pending. Every call takes -1 harmlessly.
int MakeWakeSignal();
void RaiseWakeSignal(int signal);
void DrainWakeSignal(int signal);
void CloseWakeSignal(int signal);
