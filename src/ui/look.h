#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "form/dialog_units.h"
#include "form/form.h"

// The window's own look: its fonts, colours, picture and icon.

// The program's font for every window: the platform's size and style in the
// Hangul faces, so Korean and Latin letters come from one face.
QFont ApplicationFont(const QFont& platformFont);

// The layout font, standing in for a 9-point dialog font with Hangul glyphs.
QFont LayoutFont();
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A font from the logic's description: the named face where the system has
// it, else the closest sans-serif with Hangul, sized so that its cell height
// (ascent plus descent) is the one asked for.
QFont FontFromSpec(const FontSpec& wanted);

// Light cyan behind every control.
inline const QColor kDialogBackground{160, 230, 230};

// The picture painted at a fixed client position, and the application icon.
QPixmap WindowPicture();
QIcon ApplicationIcon();
inline constexpr int kPictureLeft = 702;
inline constexpr int kPictureTop = 400;
