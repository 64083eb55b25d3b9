#include "form/dialog_units.h"

namespace {

// units * base / divisor, rounded to nearest, halves away from zero.
int ScaleRounded(int units, int base, int divisor)
{
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

int DialogXToPixels(int units, DialogBaseUnits base) { return ScaleRounded(units, base.x, 4); }
int DialogYToPixels(int units, DialogBaseUnits base) { return ScaleRounded(units, base.y, 8); }

Rect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits base)
{
    const int left = DialogXToPixels(rect.x, base);
    const int top = DialogYToPixels(rect.y, base);
    // Right and bottom are converted from their own unit positions so that
    // neighbouring controls meet exactly as in the layout.
    return {left, top, DialogXToPixels(rect.x + rect.width, base), DialogYToPixels(rect.y + rect.height, base)};
}
