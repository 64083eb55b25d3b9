#pragma once

#include <string>

#include <windows.h>

// A system error code in the system's own words, without the line end.
std::string SystemErrorText(DWORD error);
