#include "win32/console_answer.h"

#include <string>

#include "transport/windows/utf16_text.h"
#include "win32/windows_api.h"

namespace {

bool WriteWhole(HANDLE handle, const std::string& text)
{
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
           written == text.size();
}

bool IsRedirected(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

int AnswerOnConsole(const CommandLine& command)
{
    const DWORD which = command.action == CommandLine::Action::Refuse ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    // A pipe or a file: the bytes as on Linux, UTF-8.
    if (const HANDLE given = GetStdHandle(which); IsRedirected(given))
        return WriteWhole(given, command.output) ? command.exitStatus : 1;
    // Started from a console: its screen, in UTF-16, whatever its code page.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return command.exitStatus;  // started from the desktop: nowhere to say it
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        // The prompt came back when the program started: a new line first.
        const std::wstring text = L"\r\n" + WideOf(command.output);
        DWORD count = 0;
        written = WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &count, nullptr) != 0;
        CloseHandle(console);
    }
    FreeConsole();
    return written ? command.exitStatus : 1;
}
