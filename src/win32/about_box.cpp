/*
 * Shows a modal dialog from a template built in memory and places it over its owner as it starts.
 * DialogBoxIndirectParamW returns only when the dialog has ended, so the template vector outlives
 * its use.
 */
#include "win32/about_box.h"

#include "form/layout.h"
#include "win32/dialog_template.h"

namespace {

void CentreOver(HWND window, HWND owner)
{
    RECT outer{};
    RECT own{};
    GetWindowRect(owner, &outer);
    GetWindowRect(window, &own);
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    const int x = outer.left + (outer.right - outer.left - (own.right - own.left)) / 2;
    const int y = outer.top + (outer.bottom - outer.top - (own.bottom - own.top)) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: CentreOver(window, GetWindow(window, GW_OWNER)); return TRUE;
    case WM_COMMAND:
        // Escape and the close box arrive as IDCANCEL, even with no such button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

void RunAboutBox(HINSTANCE instance, HWND owner)
{
    const std::vector<DWORD> layout = BuildDialogTemplate(AboutBoxTemplate(), DialogKind::AboutBox);
    DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(layout.data()), owner, AboutProc, 0);
}
