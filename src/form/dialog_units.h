#pragma once

#include "form/layout.h"
#include "form/rect.h"

// Dialog units of a font, turned into pixels the way the layouts expect:
// a horizontal unit is a quarter of the base width, a vertical unit an
// eighth of the base height, each result rounded to the nearest pixel.
struct DialogBaseUnits {
    int x;  // (width of "A..Za..z" / 26 + 1) / 2
    int y;  // the font's height

    static DialogBaseUnits FromFontMetrics(int alphabetWidth, int fontHeight)
    {
        return {(alphabetWidth / 26 + 1) / 2, fontHeight};
    }
};

int DialogXToPixels(int units, DialogBaseUnits base);
int DialogYToPixels(int units, DialogBaseUnits base);
Rect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits base);
