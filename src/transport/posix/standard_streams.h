#pragma once

// A program started with standard input, output or error closed (as some
// scripts, services and launchers start one) would hand those numbers to
// the next descriptors it opens: a serial port or a socket would then
// receive what the program prints (its warnings written into the device).
// Each closed one of the three is taken by /dev/null opened for reading
// only, before anything else is opened: printing there still fails, as on a
// closed descriptor, and no device or socket can be given its number.
void HoldStandardStreams();
