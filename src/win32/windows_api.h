#pragma once

// The Windows headers as the window's files use them. The headers name
// CreateFont and MessageBox as macros for their wide versions, which would
// rename the form's own operations of those names: the window calls the
// wide functions by their full names instead.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#undef CreateFont
#undef MessageBox
