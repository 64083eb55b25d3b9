#pragma once

#include <vector>

#include "form/layout.h"
#include "win32/windows_api.h"

// A dialog template in memory, made from a layout of the form: the same
// controls, places in dialog units, captions and tab order, on the
// platform's own button, edit, combo box and static controls.
enum class DialogKind { MainWindow, AboutBox };

// The template's words, DWORD-aligned as the dialog functions require.
std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& layout, DialogKind kind);

// The resource numbers of the program's icon and picture.
inline constexpr int kIconResource = 128;
inline constexpr int kPictureResource = 133;
