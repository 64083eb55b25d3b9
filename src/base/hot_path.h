#pragma once

// Marks a function on the way from a send button to the wire and the log.
// The compiler keeps such functions together, so that a send, which follows
// a system call that empties the processor's table of recently used pages
// (as on virtual machines that isolate the kernel), touches a few pages of
// code instead of one for every function.
#if defined(__GNUC__)
#define MORVANE_HOT_PATH __attribute__((hot))
#else
#define MORVANE_HOT_PATH
#endif
