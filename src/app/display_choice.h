#pragma once

#include <string>

// When no display is named at all, the program runs on the offscreen
// platform; the returned line says so (empty when a display is named).
std::string ChooseOffscreenWithoutDisplay();
