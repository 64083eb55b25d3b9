/*
 * Registers a window class only when the instance finds none of that name, so repeated calls
 * change nothing.
 */
#include "win32/window_class.h"

void RegisterClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, int backgroundColour)
{
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    if (GetClassInfoExW(instance, name, &kind))
        return;
    kind.lpfnWndProc = procedure;
    kind.hInstance = instance;
    kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Windows takes a system colour as its index plus 1, which keeps colour 0 apart from a null
    // brush.
    kind.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(backgroundColour + 1));
    kind.lpszClassName = name;
    RegisterClassExW(&kind);
}
