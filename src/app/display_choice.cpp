/*
 * Falls back to Qt's offscreen platform when neither a display nor a platform is named; this has
 * to happen before QApplication is built.
 */
#include "app/display_choice.h"

#include <cstdlib>

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::string ChooseOffscreenWithoutDisplay()
{
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"))
        return {};
    // The 1 replaces a variable that exists but is empty, which IsSet counts as not set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return "morvane: no display found; the window runs on the offscreen platform (Ctrl+C ends the program)\n";
}
