/*
 * Turns a system error code into one line of text; a code FormatMessageA yields nothing for leaves
 * the zeroed buffer empty and shows as its number.
 */
#include "transport/windows/system_error_text.h"

std::string SystemErrorText(DWORD error)
{
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    std::string reason = text[0] != '\0' ? text : "system error " + std::to_string(error);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}
